#include "screens/search.hpp"

#include <memory>
#include <string>

#include "console/text_screen.hpp"
#include "screens/article_viewer.hpp"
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

bool record_fields_hold(const ArticleRecord& r, std::string_view needle) {
  for (std::string_view field : {std::string_view(r.sig), std::string_view(r.handle),
                                 std::string_view(r.sender_id), std::string_view(r.title)}) {
    if (find_text(field, needle)) return true;
  }
  return false;
}

int next_record(int record, int count, SearchDirection direction) {
  return direction == SearchDirection::forward ? (record + 1) % count
                                               : (record + count - 1) % count;
}

}  // namespace

std::string not_found_notice(std::string_view needle) {
  // " 見つかりません: "
  std::string notice = " \x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1: ";
  notice += needle;
  notice = std::string(cut_sjis(notice, kColumns));
  notice.append(kColumns - notice.size(), ' ');
  return notice;
}

std::optional<std::size_t> find_text(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return std::nullopt;
  for (std::size_t pos = 0; pos < haystack.size(); pos += is_double_at(haystack, pos) ? 2 : 1) {
    if (matches_at(haystack, pos, needle)) return pos;
  }
  return std::nullopt;
}

std::optional<TextPlace> find_in_lines(const LineBuffer& lines, int count, int from,
                                       std::string_view needle, SearchDirection direction) {
  const int step = direction == SearchDirection::forward ? 1 : -1;
  for (int line = from; line >= 0 && line < count; line += step) {
    if (std::optional<std::size_t> at = find_text(lines.line(line), needle)) {
      return TextPlace{-1, line, *at};
    }
  }
  return std::nullopt;
}

std::optional<int> find_record(RunContext& run, int current, std::string_view needle,
                               SearchDirection direction) {
  const int count = run.index.article_count;
  if (needle.empty() || count == 0) return std::nullopt;
  int record = current;
  for (int tried = 0; tried < count; ++tried) {
    record = next_record(record, count, direction);
    const ArticleRecord& r = run.index[record];
    if (record_fields_hold(r, needle)) return record;
    const int lines = load_article_lines(run.log, r, run.tab(), run.lines);
    if (find_in_lines(run.lines, lines, 0, needle, SearchDirection::forward)) return record;
  }
  return std::nullopt;
}

std::optional<TextPlace> find_place(RunContext& run, int record, int count, int from,
                                    std::string_view needle, SearchDirection direction) {
  const int records = run.index.article_count;
  if (needle.empty() || records == 0) return std::nullopt;
  const bool forward = direction == SearchDirection::forward;
  if (std::optional<TextPlace> here = find_in_lines(run.lines, count, from, needle, direction)) {
    here->record = record;
    here->lines = count;
    return here;
  }
  // The shown text stays in the line buffer until another record's holds the text.
  auto scratch = std::make_unique<LineBuffer>();
  int other = record;
  for (int tried = 0; tried < records; ++tried) {
    other = next_record(other, records, direction);
    const int lines = load_article_lines(run.log, run.index[other], run.tab(), *scratch);
    const int start = forward ? 0 : lines - 1;
    if (other == record) {
      // Around to the shown record: its lines on the other side of `from`.
      const int end = from;
      for (int line = start; forward ? line < end && line < lines : line > end && line >= 0;
           line += forward ? 1 : -1) {
        if (std::optional<std::size_t> at = find_text(scratch->line(line), needle)) {
          run.lines = *scratch;
          return TextPlace{other, line, *at, lines};
        }
      }
      return std::nullopt;
    }
    if (std::optional<TextPlace> there = find_in_lines(*scratch, lines, start, needle, direction)) {
      run.lines = *scratch;
      there->record = other;
      there->lines = lines;
      return there;
    }
  }
  return std::nullopt;
}

}  // namespace tavrin
