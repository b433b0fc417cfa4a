#include "screens/search.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "common/article_lines.hpp"
#include "console/text_screen.hpp"
#include "index/article_text.hpp"
#include "platform/byte_search.hpp"
#include "screens/notices.hpp"
#include "text/sjis.hpp"

namespace tavrin {

namespace {

char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the needle's characters stand at pos, character by character.
bool matches_at(std::string_view haystack, std::size_t pos, std::string_view needle) {
  std::size_t n = 0;
  while (n < needle.size()) {
    if (pos >= haystack.size()) return false;
    const bool needle_double = is_double_at(needle, n);
    const bool hay_double = is_double_at(haystack, pos);
    if (needle_double != hay_double) return false;
    if (needle_double) {
      if (haystack.compare(pos, 2, needle.substr(n, 2)) != 0) return false;
      pos += 2;
      n += 2;
    } else {
      if (ascii_upper(haystack[pos]) != ascii_upper(needle[n])) return false;
      ++pos;
      ++n;
    }
  }
  return true;
}

// Whether a character begins at pos, read from the text's start: every lead byte is also a
// trail byte, so a run of lead bytes right before pos pairs up from its start, and pos is the
// second byte of a character only when the run is odd and pos can be a trail byte.
bool starts_character(std::string_view text, std::size_t pos) {
  std::size_t leads = 0;
  while (leads < pos && is_lead_byte(static_cast<std::uint8_t>(text[pos - leads - 1])))
    ++leads;
  return leads % 2 == 0 || !is_trail_byte(static_cast<std::uint8_t>(text[pos]));
}

bool record_fields_hold(const ArticleRecord& r, std::string_view needle) {
  for (std::string_view field : {std::string_view(r.sig), std::string_view(r.handle),
                                 std::string_view(r.sender_id), std::string_view(r.title)}) {
    if (find_text(field, needle)) return true;
  }
  return false;
}

int next_position(int position, int count, SearchDirection direction) {
  return direction == SearchDirection::forward ? (position + 1) % count
                                               : (position + count - 1) % count;
}

// The position a search over the view starts from: the record's, or for a record the view
// does not show, the place just before the first (forward) or just after the last, so that a
// search from it goes through them all.
int start_position(const RecordView& view, RecordNumber record, SearchDirection direction) {
  if (const std::optional<Position> at = view.position_of(record)) return at->value;
  return direction == SearchDirection::forward ? view.size() - 1 : 0;
}

// A notice on the key-help line: its text and the text searched for, cut to the row.
std::string search_notice(std::string_view what, std::string_view needle) {
  std::string notice(what);
  notice += needle;
  return help_line_notice(notice);
}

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

// The last place in the line before `before` (at or after `from`), if any.
std::optional<std::size_t> last_match(std::string_view line, std::string_view needle,
                                      std::size_t from, std::size_t before) {
  std::optional<std::size_t> last;
  for (std::optional<std::size_t> at = find_text(line, needle, from); at && *at < before;
       at = find_text(line, needle, *at + 1)) {
    last = at;
  }
  return last;
}

}  // namespace

std::string not_found_notice(std::string_view needle, bool japanese) {
  // " 見つかりません: "
  constexpr HelpText kNotFound = {" Not found: ",
                                  " \x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1: "};
  return search_notice(in_language(kNotFound, japanese), needle);
}

std::string wrapped_notice(std::string_view needle, SearchDirection direction, bool japanese) {
  // " 先頭に戻って見つけました: " and " 末尾に戻って見つけました: "
  constexpr HelpText kFromTheTop = {
      " Found on from the top: ",
      " \x90\xE6\x93\xAA\x82\xC9\x96\xDF\x82\xC1\x82\xC4\x8C\xA9\x82\xC2"
      "\x82\xAF\x82\xDC\x82\xB5\x82\xBD: "};
  constexpr HelpText kFromTheEnd = {
      " Found on from the end: ",
      " \x96\x96\x94\xF6\x82\xC9\x96\xDF\x82\xC1\x82\xC4\x8C\xA9\x82\xC2"
      "\x82\xAF\x82\xDC\x82\xB5\x82\xBD: "};
  return search_notice(
      in_language(direction == SearchDirection::forward ? kFromTheTop : kFromTheEnd, japanese),
      needle);
}

std::optional<std::size_t> find_text(std::string_view haystack, std::string_view needle,
                                     std::size_t from) {
  if (needle.empty() || needle.size() > haystack.size()) return std::nullopt;
  // Most places fail on the first byte: only those that hold it (in either case, for a
  // letter) are looked at, and the character boundaries are walked only up to them.
  const char first = needle[0];
  char other = ascii_upper(first);
  if (other == first && first >= 'A' && first <= 'Z') other = static_cast<char>(first - 'A' + 'a');
  const std::size_t end = haystack.size() - needle.size() + 1;
  const auto next_of = [&](char c, std::size_t at_or_after) {
    const void* at = at_or_after < end
                         ? std::memchr(haystack.data() + at_or_after, c, end - at_or_after)
                         : nullptr;
    return at == nullptr ? end
                         : static_cast<std::size_t>(static_cast<const char*>(at) - haystack.data());
  };
  std::size_t next_first = next_of(first, from);
  std::size_t next_other = other == first ? end : next_of(other, from);
  for (;;) {
    const std::size_t pos = std::min(next_first, next_other);
    if (pos >= end) return std::nullopt;
    if (starts_character(haystack, pos) && matches_at(haystack, pos, needle)) return pos;
    if (pos == next_first) next_first = next_of(first, pos + 1);
    if (pos == next_other) next_other = next_of(other, pos + 1);
  }
}

std::vector<std::size_t> every_match(std::string_view haystack, std::string_view needle) {
  std::vector<std::size_t> places;
  for (std::optional<std::size_t> at = find_text(haystack, needle); at;
       at = find_text(haystack, needle, *at + needle.size())) {
    places.push_back(*at);
  }
  return places;
}

namespace {

// Where in an article's bytes a line that holds the text must have a byte: the first and the
// last byte of the text's search_key, as far apart as there, where the key's bytes stand
// together in the line as in the text; at a TAB width of 0 the key's bytes may have TABs
// between them, so a line with a TAB is looked at too. A text of blanks alone may stand in
// every line.
struct LinesToLookAt {
  enum class Kind { pair, every_line } kind = Kind::pair;
  BytePair pair;
  bool tabs = false;

  LinesToLookAt(std::string_view needle, std::uint8_t tab_width) {
    const std::string_view key = search_key(needle);
    if (key.empty()) {
      kind = Kind::every_line;
    } else {
      pair = BytePair::ends_of(key);
      tabs = tab_width == 0;
    }
  }
};

// The places of an article's bytes where LinesToLookAt says a line is to be looked at, in
// their order; each stream's next place is kept until the search goes past it.
class PlacesToLookAt {
 public:
  PlacesToLookAt(const LinesToLookAt& lines, std::string_view bytes, VectorLevel level)
      : lines_(lines), bytes_(bytes), level_(level) {}

  // The first place at or after `from`; bytes.size() when there is none.
  std::size_t next(std::size_t from) {
    if (lines_.kind == LinesToLookAt::Kind::every_line) return from;
    if (pair_ < from || pair_ == kUnknown)
      pair_ = find_byte_pair(level_, bytes_, from, lines_.pair);
    if (!lines_.tabs) return pair_;
    if (tab_ < from || tab_ == kUnknown) {
      const std::size_t tab = bytes_.find('\t', from);
      tab_ = tab == std::string_view::npos ? bytes_.size() : tab;
    }
    return std::min(pair_, tab_);
  }

 private:
  static constexpr std::size_t kUnknown = ~std::size_t{0};
  const LinesToLookAt& lines_;
  std::string_view bytes_;
  VectorLevel level_;
  std::size_t pair_ = kUnknown;
  std::size_t tab_ = kUnknown;
};

// The places of a record's text as the viewer shows it within [from, to): the first that
// holds the text (forward) or the last (backward). The bytes are read a stretch at a time and
// searched whole; only the lines where the text may stand are laid out as the viewer shows
// them.
constexpr TextSpot kTextEnd{std::numeric_limits<std::int64_t>::max(), 0};

std::optional<TextPlace> scan_article(RunContext& run, int record, std::string_view needle,
                                      SearchDirection direction, TextSpot from, TextSpot to,
                                      std::string& bytes) {
  const ArticleRecord& r = run.index[record];
  std::optional<TextPlace> found;
  const bool forward = direction == SearchDirection::forward;
  // Whether the search is over with this line.
  const auto consider = [&](std::int64_t line, std::string_view cells) {
    if (line < from.line) return false;
    if (line > to.line || (line == to.line && to.column == 0)) return true;
    const std::size_t start = line == from.line ? from.column : 0;
    const std::size_t before = line == to.line ? to.column : std::string_view::npos;
    std::optional<std::size_t> at;
    if (forward) {
      at = find_text(cells, needle, start);
      if (at && *at >= before) at.reset();
    } else {
      at = last_match(cells, needle, start, before);
    }
    if (at) {
      found = TextPlace{record, line, *at};
      return forward;
    }
    return line >= to.line;
  };
  if (record_kind(r) == RecordKind::telegram) {
    std::int64_t line = 0;
    each_article_line(run.reader_of(r), r, run.tab(),
                      [&](std::string_view cells) { return !consider(line++, cells); });
    return found;
  }
  DosTextReader& log = run.reader_of(r);
  const LinesToLookAt lines(needle, run.tab());
  ArticleStretches stretches(log, r);
  std::int64_t first_line = 0;
  char cells[LineBuffer::kWidth + 1];
  while (stretches.next(bytes, first_line)) {
    PlacesToLookAt places(lines, bytes, log.vector_level());
    ArticlePieces pieces(bytes);
    for (std::size_t at = 0;;) {
      const std::optional<ArticlePieces::Piece> piece = pieces.holding(places.next(at));
      if (!piece) break;
      const std::int64_t line = first_line + piece->line;
      if (line >= from.line) {
        expand_article_line(piece->text, run.tab(), cells);
        if (consider(line, std::string_view(cells, LineBuffer::kWidth))) return found;
      }
      at = piece->end;
    }
  }
  return found;
}

}  // namespace

std::optional<RecordNumber> find_record(RunContext& run, const RecordView& view,
                                        RecordNumber current, std::string_view needle,
                                        SearchDirection direction) {
  const int count = view.size();
  if (needle.empty() || count == 0) return std::nullopt;
  int position = start_position(view, current, direction);
  std::string bytes;
  for (int tried = 0; tried < count; ++tried) {
    position = next_position(position, count, direction);
    const RecordNumber record = view.record_at(Position{position});
    if (record_fields_hold(run.index[record.value], needle)) return record;
    if (scan_article(run, record.value, needle, SearchDirection::forward, {}, kTextEnd, bytes)) {
      return record;
    }
  }
  return std::nullopt;
}

std::optional<int> find_record(RunContext& run, int current, std::string_view needle,
                               SearchDirection direction) {
  const std::optional<RecordNumber> found =
      find_record(run, RecordView(run.index), RecordNumber{current}, needle, direction);
  if (!found) return std::nullopt;
  return found->value;
}

std::optional<TextPlace> find_place(RunContext& run, const RecordView& view, RecordNumber shown,
                                    TextSpot from, std::string_view needle,
                                    SearchDirection direction) {
  const int records = view.size();
  if (needle.empty() || records == 0) return std::nullopt;
  const int record = shown.value;
  const bool forward = direction == SearchDirection::forward;
  std::string bytes;
  // The shown record's text on this side of `from`, then the records after it (before it).
  if (std::optional<TextPlace> here =
          forward ? scan_article(run, record, needle, direction, from, kTextEnd, bytes)
                  : scan_article(run, record, needle, direction, {}, from, bytes)) {
    return here;
  }
  const int shown_at = start_position(view, shown, direction);
  int other = shown_at;
  for (int tried = 1; tried < records; ++tried) {
    other = next_position(other, records, direction);
    if (std::optional<TextPlace> there = scan_article(run, view.record_at(Position{other}).value,
                                                      needle, direction, {}, kTextEnd, bytes)) {
      there->wrapped = forward ? other < shown_at : other > shown_at;
      return there;
    }
  }
  // Around to the shown record: its text on the other side of `from`.
  std::optional<TextPlace> around =
      forward ? scan_article(run, record, needle, direction, {}, from, bytes)
              : scan_article(run, record, needle, direction, from, kTextEnd, bytes);
  if (around) around->wrapped = true;
  return around;
}

std::optional<TextPlace> find_place(RunContext& run, int record, TextSpot from,
                                    std::string_view needle, SearchDirection direction) {
  return find_place(run, RecordView(run.index), RecordNumber{record}, from, needle, direction);
}

}  // namespace tavrin
