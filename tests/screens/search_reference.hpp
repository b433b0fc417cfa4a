#pragma once

// The searches the slow way, for the tests and the fuzz target to hold the fast ones to: each
// record's text loaded line by line as the viewer loads it, and every line looked at.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/article_lines.hpp"
#include "common/line_buffer.hpp"
#include "screens/run_context.hpp"
#include "screens/search.hpp"

namespace tavrin::reference {

inline bool fields_hold(const ArticleRecord& r, std::string_view needle) {
  for (std::string_view field : {std::string_view(r.sig), std::string_view(r.handle),
                                 std::string_view(r.sender_id), std::string_view(r.title)}) {
    if (find_text(field, needle)) return true;
  }
  return false;
}

// The last place in a line, at or after `from` and before `before`, that holds the text.
inline std::optional<std::size_t> last_place(std::string_view line, std::string_view needle,
                                             std::size_t from = 0,
                                             std::size_t before = std::string_view::npos) {
  std::optional<std::size_t> last;
  for (std::optional<std::size_t> at = find_text(line, needle, from); at && *at < before;
       at = find_text(line, needle, *at + 1)) {
    last = at;
  }
  return last;
}

// Every line of the record's text as the viewer shows it.
inline std::vector<std::string> text_lines(RunContext& run, int record) {
  std::vector<std::string> lines;
  each_article_line(run.reader_of(run.index[record]), run.index[record], run.tab(),
                    [&](std::string_view cells) {
                      lines.emplace_back(cells);
                      return true;
                    });
  return lines;
}

// The first line of the record's text that holds the text (forward) and its first place, or
// the last line and its last place (backward).
inline std::optional<TextPlace> in_text(RunContext& run, int record, std::string_view needle,
                                        SearchDirection direction) {
  const std::vector<std::string> lines = text_lines(run, record);
  const bool forward = direction == SearchDirection::forward;
  std::optional<TextPlace> found;
  for (std::size_t line = 0; line < lines.size(); ++line) {
    const std::optional<std::size_t> at =
        forward ? find_text(lines[line], needle) : last_place(lines[line], needle);
    if (at) {
      found = TextPlace{record, static_cast<std::int64_t>(line), *at};
      if (forward) break;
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
  int record = current;
  for (int tried = 0; tried < count; ++tried) {
    record = next_record(record, count, direction);
    if (fields_hold(run.index[record], needle) ||
        in_text(run, record, needle, SearchDirection::forward)) {
      return record;
    }
  }
  return std::nullopt;
}

// The viewer's search as find_place does it, every record's text loaded line by line.
inline std::optional<TextPlace> find_place(RunContext& run, int record, TextSpot from,
                                           std::string_view needle, SearchDirection direction) {
  const int records = run.index.article_count;
  if (needle.empty() || records == 0) return std::nullopt;
  const bool forward = direction == SearchDirection::forward;
  const std::vector<std::string> shown = text_lines(run, record);
  const auto count = static_cast<std::int64_t>(shown.size());
  const auto line_of = [&](std::int64_t line) -> std::string_view {
    return shown[static_cast<std::size_t>(line)];
  };
  const auto place = [&](std::int64_t line, std::size_t at, bool wrapped) {
    return TextPlace{record, line, at, wrapped};
  };
  if (forward) {
    for (std::int64_t line = std::max<std::int64_t>(from.line, 0); line < count; ++line) {
      const std::size_t start = line == from.line ? from.column : 0;
      if (std::optional<std::size_t> at = find_text(line_of(line), needle, start)) {
        return place(line, *at, false);
      }
    }
  } else {
    for (std::int64_t line = std::min(from.line, count - 1); line >= 0; --line) {
      const std::size_t before = line == from.line ? from.column : std::string_view::npos;
      if (std::optional<std::size_t> at = last_place(line_of(line), needle, 0, before)) {
        return place(line, *at, false);
      }
    }
  }
  int other = record;
  for (int tried = 1; tried < records; ++tried) {
    other = next_record(other, records, direction);
    if (std::optional<TextPlace> there = in_text(run, other, needle, direction)) {
      there->wrapped = forward ? other < record : other > record;
      return there;
    }
  }
  // Around to the shown record: its text on the other side of `from`.
  if (forward) {
    for (std::int64_t line = 0; line <= from.line && line < count; ++line) {
      const std::size_t before = line == from.line ? from.column : std::string_view::npos;
      if (std::optional<std::size_t> at = find_text(line_of(line), needle); at && *at < before) {
        return place(line, *at, true);
      }
    }
    return std::nullopt;
  }
  for (std::int64_t line = count - 1; line >= std::max<std::int64_t>(from.line, 0); --line) {
    const std::size_t start = line == from.line ? from.column : 0;
    if (std::optional<std::size_t> at = last_place(line_of(line), needle, start)) {
      return place(line, *at, true);
    }
  }
  return std::nullopt;
}

}  // namespace tavrin::reference
