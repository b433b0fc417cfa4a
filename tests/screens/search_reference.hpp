#pragma once

// The searches the slow way, for the tests and the fuzz target to hold the fast ones to: each
// record's text loaded line by line as the viewer loads it, and every line looked at.
#include <optional>
#include <string_view>

#include "common/line_buffer.hpp"
#include "common/run_context.hpp"
#include "screens/article_viewer.hpp"
#include "screens/search.hpp"

namespace tavrin::reference {

inline bool fields_hold(const ArticleRecord& r, std::string_view needle) {
  for (std::string_view field : {std::string_view(r.sig), std::string_view(r.handle),
                                 std::string_view(r.sender_id), std::string_view(r.title)}) {
    if (find_text(field, needle)) return true;
  }
  return false;
}

// The first line of [first, end) of the record's text that holds the text (forward), or the
// last (backward).
inline std::optional<TextPlace> in_text(RunContext& run, int record, std::string_view needle,
                                        SearchDirection direction, int first, int end,
                                        LineBuffer& scratch) {
  const int count = load_article_lines(run.log, run.index[record], run.tab(), scratch);
  std::optional<TextPlace> found;
  for (int line = first; line < end && line < count; ++line) {
    if (std::optional<std::size_t> at = find_text(scratch.line(line), needle)) {
      found = TextPlace{record, line, *at, 0};
      if (direction == SearchDirection::forward) break;
    }
  }
  return found;
}

inline int next_record(int record, int count, SearchDirection direction) {
  return direction == SearchDirection::forward ? (record + 1) % count
                                               : (record + count - 1) % count;
}

inline std::optional<int> find_record(RunContext& run, int current, std::string_view needle,
                                      SearchDirection direction) {
  const int count = run.index.article_count;
  if (needle.empty() || count == 0) return std::nullopt;
  LineBuffer scratch;
  int record = current;
  for (int tried = 0; tried < count; ++tried) {
    record = next_record(record, count, direction);
    if (fields_hold(run.index[record], needle) ||
        in_text(run, record, needle, SearchDirection::forward, 0, LineBuffer::kLines, scratch)) {
      return record;
    }
  }
  return std::nullopt;
}

inline std::optional<TextPlace> find_place(RunContext& run, int record, int count, int from,
                                           std::string_view needle, SearchDirection direction) {
  const int records = run.index.article_count;
  if (needle.empty() || records == 0) return std::nullopt;
  const bool forward = direction == SearchDirection::forward;
  if (std::optional<TextPlace> here = find_in_lines(run.lines, count, from, needle, direction)) {
    here->record = record;
    here->lines = count;
    return here;
  }
  LineBuffer scratch;
  int other = record;
  for (int tried = 0; tried < records; ++tried) {
    other = next_record(other, records, direction);
    const bool shown = other == record;
    const int first = shown && !forward ? from + 1 : 0;
    const int end = shown && forward ? std::max(from, 0) : LineBuffer::kLines;
    if (std::optional<TextPlace> there =
            in_text(run, other, needle, direction, first, end, scratch)) {
      there->lines = load_article_lines(run.log, run.index[other], run.tab(), run.lines);
      return there;
    }
    if (shown) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tavrin::reference
