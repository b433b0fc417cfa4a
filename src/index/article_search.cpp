#include "index/article_search.hpp"

#include <algorithm>

#include "index/article_text.hpp"

namespace tavrin {

namespace {

// What a line's bytes must hold for its cells to hold the text: its longest piece without a
// blank. TABs and the end of a line become blanks in the cells, never other bytes, so a piece
// without blanks stands in the cells only where it stands in the bytes. Empty for a text of
// blanks alone.
std::string_view search_key(std::string_view needle) {
  std::string_view key;
  std::size_t start = 0;
  while (start < needle.size()) {
    std::size_t end = needle.find(' ', start);
    if (end == std::string_view::npos) end = needle.size();
    if (end - start > key.size()) key = needle.substr(start, end - start);
    start = end + 1;
  }
  return key;
}

// The places of an article's bytes where the prefilter says a line is to be looked at, in
// their order; each stream's next place is kept until the search goes past it.
class PlacesToLookAt {
 public:
  PlacesToLookAt(bool every_line, const BytePair& pair, bool tabs, std::string_view bytes,
                 VectorLevel level)
      : every_line_(every_line), pair_(pair), tabs_(tabs), bytes_(bytes), level_(level) {}

  // The first place at or after `from`; bytes.size() when there is none.
  std::size_t next(std::size_t from) {
    if (every_line_) return from;
    if (pair_at_ < from || pair_at_ == kUnknown)
      pair_at_ = find_byte_pair(level_, bytes_, from, pair_);
    if (!tabs_) return pair_at_;
    if (tab_at_ < from || tab_at_ == kUnknown) {
      const std::size_t tab = bytes_.find('\t', from);
      tab_at_ = tab == std::string_view::npos ? bytes_.size() : tab;
    }
    return std::min(pair_at_, tab_at_);
  }

 private:
  static constexpr std::size_t kUnknown = ~std::size_t{0};
  bool every_line_;
  const BytePair& pair_;
  bool tabs_;
  std::string_view bytes_;
  VectorLevel level_;
  std::size_t pair_at_ = kUnknown;
  std::size_t tab_at_ = kUnknown;
};

}  // namespace

ArticleSearch::ArticleSearch(std::string_view needle, std::uint8_t tab_width)
    : needle_(needle), tab_width_(tab_width) {
  const std::string_view key = search_key(needle_);
  if (key.empty()) {
    prefilter_.every_line = true;
  } else {
    prefilter_.pair = BytePair::ends_of(key);
    prefilter_.tabs = tab_width == 0;
  }
}

bool ArticleSearch::fields_hold(const ArticleRecord& r) const {
  for (std::string_view field : {std::string_view(r.sig), std::string_view(r.handle),
                                 std::string_view(r.sender_id), std::string_view(r.title)}) {
    if (find_text(field, needle_)) return true;
  }
  return false;
}

bool ArticleSearch::record_holds(DosTextReader& log, const ArticleRecord& record) {
  return fields_hold(record) || in_text(log, record, SearchDirection::forward).has_value();
}

std::optional<TextSpot> ArticleSearch::in_text(DosTextReader& log, const ArticleRecord& record,
                                               SearchDirection direction, TextSpot from,
                                               TextSpot to) {
  if (needle_.empty()) return std::nullopt;
  std::optional<TextSpot> found;
  const bool forward = direction == SearchDirection::forward;
  // Whether the search is over with this line.
  const auto consider = [&](std::int64_t line, std::string_view cells) {
    if (line < from.line) return false;
    if (line > to.line || (line == to.line && to.column == 0)) return true;
    const std::size_t start = line == from.line ? from.column : 0;
    const std::size_t before = line == to.line ? to.column : std::string_view::npos;
    std::optional<std::size_t> at;
    if (forward) {
      at = find_text(cells, needle_, start);
      if (at && *at >= before) at.reset();
    } else {
      at = find_last_text(cells, needle_, start, before);
    }
    if (at) {
      found = TextSpot{line, *at};
      return forward;
    }
    return line >= to.line;
  };
  ArticleText text(log, record);
  char cells[kShownColumns + 1];
  if (record_kind(record) == RecordKind::telegram) {
    for (std::int64_t line = 0; text.next_shown(tab_width_, cells); ++line) {
      if (consider(line, std::string_view(cells, kShownColumns))) return found;
    }
    return found;
  }
  std::int64_t first_line = 0;
  while (text.next_stretch(bytes_, first_line)) {
    PlacesToLookAt places(prefilter_.every_line, prefilter_.pair, prefilter_.tabs, bytes_,
                          log.vector_level());
    ArticlePieces pieces(bytes_);
    for (std::size_t at = 0;;) {
      const std::optional<ArticlePieces::Piece> piece = pieces.holding(places.next(at));
      if (!piece) break;
      const std::int64_t line = first_line + piece->line;
      if (line >= from.line) {
        expand_article_line(piece->text, tab_width_, cells);
        if (consider(line, std::string_view(cells, kShownColumns))) return found;
      }
      at = piece->end;
    }
  }
  return found;
}

}  // namespace tavrin
