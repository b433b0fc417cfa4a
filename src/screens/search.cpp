#include "screens/search.hpp"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <memory>
#include <string>

#include "console/text_screen.hpp"
#include "index/article_text.hpp"
#include "screens/article_lines.hpp"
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

// Four byte values looked for at once in a line, sixteen bytes at a time where the machine
// allows.
class ByteSet {
 public:
  ByteSet(char a, char b, char c, char d) : bytes_{a, b, c, d} {
#if defined(__SSE2__)
    for (int i = 0; i < 4; ++i)
      vectors_[i] = _mm_set1_epi8(bytes_[i]);
#endif
  }

  bool found_in(std::string_view text) const {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= text.size(); i += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      const __m128i hits = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(chunk, vectors_[0]), _mm_cmpeq_epi8(chunk, vectors_[1])),
          _mm_or_si128(_mm_cmpeq_epi8(chunk, vectors_[2]), _mm_cmpeq_epi8(chunk, vectors_[3])));
      if (_mm_movemask_epi8(hits) != 0) return true;
    }
#endif
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c == bytes_[0] || c == bytes_[1] || c == bytes_[2] || c == bytes_[3]) return true;
    }
    return false;
  }

 private:
  char bytes_[4];
#if defined(__SSE2__)
  __m128i vectors_[4];
#endif
};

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

// The records of an order by their positions in it.
class Positions {
 public:
  Positions(const ArticleIndex& index, RecordOrder order)
      : order_(order),
        count_(order.empty() ? index.article_count : static_cast<int>(order.size())) {}
  int count() const { return count_; }
  int record(int position) const {
    return order_.empty() ? position : order_[static_cast<std::size_t>(position)];
  }
  // The record's position; one that the order does not hold stands just before the first
  // (forward) or just after the last, so that a search from it goes through them all.
  int of(int record, SearchDirection direction) const {
    if (order_.empty()) return record;
    for (std::size_t i = 0; i < order_.size(); ++i) {
      if (order_[i] == record) return static_cast<int>(i);
    }
    return direction == SearchDirection::forward ? count_ - 1 : 0;
  }

 private:
  RecordOrder order_;
  int count_;
};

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

std::string not_found_notice(std::string_view needle) {
  // " 見つかりません: "
  return search_notice(" \x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1: ", needle);
}

std::string wrapped_notice(std::string_view needle, SearchDirection direction) {
  // " 先頭に戻って見つけました: " and " 末尾に戻って見つけました: "
  return search_notice(direction == SearchDirection::forward
                           ? " \x90\xE6\x93\xAA\x82\xC9\x96\xDF\x82\xC1\x82\xC4\x8C\xA9\x82\xC2"
                             "\x82\xAF\x82\xDC\x82\xB5\x82\xBD: "
                           : " \x96\x96\x94\xF6\x82\xC9\x96\xDF\x82\xC1\x82\xC4\x8C\xA9\x82\xC2"
                             "\x82\xAF\x82\xDC\x82\xB5\x82\xBD: ",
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

std::optional<TextPlace> find_in_lines(const LineBuffer& lines, int count, TextSpot from,
                                       std::string_view needle, SearchDirection direction) {
  if (direction == SearchDirection::forward) {
    for (int line = std::max(from.line, 0); line < count; ++line) {
      const std::size_t start = line == from.line ? from.column : 0;
      if (std::optional<std::size_t> at = find_text(lines.line(line), needle, start)) {
        return TextPlace{-1, line, *at};
      }
    }
    return std::nullopt;
  }
  for (int line = std::min(from.line, count - 1); line >= 0; --line) {
    const std::size_t before = line == from.line ? from.column : std::string_view::npos;
    if (std::optional<std::size_t> at = last_match(lines.line(line), needle, 0, before)) {
      return TextPlace{-1, line, *at};
    }
  }
  return std::nullopt;
}

namespace {

// The lines the viewer shows of a record, read from the log as they come, in [first, end):
// the first place that holds the text (forward) or the last (backward). A line is looked at
// cell by cell only when its bytes hold the text's longest piece without a blank (search_key).
std::optional<TextPlace> scan_article(RunContext& run, int record, std::string_view needle,
                                      SearchDirection direction, int first, int end) {
  const ArticleRecord& r = run.index[record];
  std::optional<TextPlace> found;
  const bool forward = direction == SearchDirection::forward;
  const auto consider = [&](int line, std::string_view cells) {
    const std::optional<std::size_t> at =
        forward ? find_text(cells, needle) : last_match(cells, needle, 0, std::string_view::npos);
    if (at) {
      found = TextPlace{record, line, *at, 0};
      return forward;
    }
    return false;
  };
  if (record_kind(r) == RecordKind::telegram) {
    LineBuffer lines;
    const int count = load_article_lines(run.log, r, run.tab(), lines);
    for (int line = first; line < end && line < count; ++line) {
      if (consider(line, lines.line(line))) break;
    }
    return found;
  }
  seek_article(run.log, r);
  ArticleText text(run.log);
  const int limit = std::min(end, LineBuffer::kLines);
  const std::string_view key = search_key(needle);
  const bool every_line = key.empty();
  const auto worth_a_look = [&](std::string_view bytes) {
    const bool tabs_join = run.tab() == 0 && bytes.find('\t') != std::string_view::npos;
    return every_line || tabs_join || find_text(bytes, key).has_value();
  };
  // A line without the key's first byte (either case), a NUL or, at a TAB width of 0, a TAB
  // can only end the article: one look over its bytes tells.
  const char first_byte = every_line ? ' ' : key[0];
  char other_byte = ascii_upper(first_byte);
  if (other_byte == first_byte && first_byte >= 'A' && first_byte <= 'Z') {
    other_byte = static_cast<char>(first_byte - 'A' + 'a');
  }
  const ByteSet interesting(first_byte, other_byte, '\0', run.tab() == 0 ? '\t' : '\0');
  char cells[LineBuffer::kWidth + 1];
  int line = 0;
  while (line < limit) {
    // The lines that neither end the article nor hold the text are passed over where they lie
    // in the reader's buffer; the next one is read and looked at as the viewer shows it.
    run.log.pass_over_pieces(kArticlePiece, [&](std::string_view bytes) {
      if (line >= limit || is_article_end(bytes) || every_line) return true;
      if (interesting.found_in(bytes) &&
          (bytes.find('\0') != std::string_view::npos || (line >= first && worth_a_look(bytes)))) {
        return true;
      }
      ++line;
      return false;
    });
    if (line >= limit) break;
    const std::optional<std::string_view> bytes = text.next_line();
    if (!bytes) break;
    if (line >= first && worth_a_look(*bytes)) {
      expand_article_line(*bytes, run.tab(), cells);
      if (consider(line, std::string_view(cells, LineBuffer::kWidth))) break;
    }
    ++line;
  }
  return found;
}

}  // namespace

std::optional<int> find_record(RunContext& run, int current, std::string_view needle,
                               SearchDirection direction, RecordOrder order) {
  const Positions positions(run.index, order);
  const int count = positions.count();
  if (needle.empty() || count == 0) return std::nullopt;
  int position = positions.of(current, direction);
  for (int tried = 0; tried < count; ++tried) {
    position = next_position(position, count, direction);
    const int record = positions.record(position);
    if (record_fields_hold(run.index[record], needle)) return record;
    if (scan_article(run, record, needle, SearchDirection::forward, 0, LineBuffer::kLines)) {
      return record;
    }
  }
  return std::nullopt;
}

std::optional<TextPlace> find_place(RunContext& run, int record, int count, TextSpot from,
                                    std::string_view needle, SearchDirection direction,
                                    RecordOrder order) {
  const Positions positions(run.index, order);
  const int records = positions.count();
  if (needle.empty() || records == 0) return std::nullopt;
  const bool forward = direction == SearchDirection::forward;
  const auto in_shown = [&](std::optional<TextPlace> here, bool wrapped) {
    if (here) {
      here->record = record;
      here->lines = count;
      here->wrapped = wrapped;
    }
    return here;
  };
  if (std::optional<TextPlace> here =
          in_shown(find_in_lines(run.lines, count, from, needle, direction), false)) {
    return here;
  }
  // The shown text stays in the line buffer until another record's holds the text.
  const int shown_at = positions.of(record, direction);
  int other = shown_at;
  for (int tried = 1; tried < records; ++tried) {
    other = next_position(other, records, direction);
    const int there_record = positions.record(other);
    if (std::optional<TextPlace> there =
            scan_article(run, there_record, needle, direction, 0, LineBuffer::kLines)) {
      there->lines = load_article_lines(run.log, run.index[there_record], run.tab(), run.lines);
      there->wrapped = forward ? other < shown_at : other > shown_at;
      return there;
    }
  }
  // Around to the shown record: its text on the other side of `from`.
  if (forward) {
    for (int line = 0; line <= from.line && line < count; ++line) {
      const std::size_t before = line == from.line ? from.column : std::string_view::npos;
      if (std::optional<std::size_t> at = find_text(run.lines.line(line), needle);
          at && *at < before) {
        return in_shown(TextPlace{-1, line, *at}, true);
      }
    }
    return std::nullopt;
  }
  for (int line = count - 1; line >= std::max(from.line, 0); --line) {
    const std::size_t start = line == from.line ? from.column : 0;
    if (std::optional<std::size_t> at =
            last_match(run.lines.line(line), needle, start, std::string_view::npos)) {
      return in_shown(TextPlace{-1, line, *at}, true);
    }
  }
  return std::nullopt;
}

}  // namespace tavrin
