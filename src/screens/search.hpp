#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/line_buffer.hpp"
#include "common/run_context.hpp"

namespace tavrin {

// Where a text stands in another, both Shift-JIS: a place counts only at the start of a
// character (never the second byte of a double-byte character), characters compare whole,
// and ASCII letters ignore case (full-width letters do not).
std::optional<std::size_t> find_text(std::string_view haystack, std::string_view needle);

enum class SearchDirection { forward, backward };

// A place in a record's text as the viewer shows it: its line and the byte of the match.
struct TextPlace {
  int record = -1;
  int line = 0;
  std::size_t column = 0;
  int lines = 0;  // the record's line count
};

// "   検索する文字を入力してください。": the question of the search prompt.
inline constexpr std::string_view kSearchQuestion =
    "   \x8C\x9F\x8D\xF5\x82\xB7\x82\xE9\x95\xB6\x8E\x9A\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4"
    "\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B";
// " 見つかりません: " and the text, on the key-help line until the next key.
std::string not_found_notice(std::string_view needle);

// The first line of the lines that holds the text, from line `from` on (forward) or back
// from it (backward); lines are the viewer's 80-cell rows, so that a match is always
// visible where the viewer shows it.
std::optional<TextPlace> find_in_lines(const LineBuffer& lines, int count, int from,
                                       std::string_view needle, SearchDirection direction);

// The title list's search: the next record after current (before it, backward), wrapping at
// the end, whose SIG name, handle, sender ID, title or text holds the text. Each record's
// text is read from the log at most once; the line buffer is used to read it.
std::optional<int> find_record(RunContext& run, int current, std::string_view needle,
                               SearchDirection direction);

// The viewer's search: from line `from` of the record shown (its text in run.lines, count
// lines), then the records after it (before it, backward), wrapping, and back to the shown
// record's lines before `from`. On a find in another record the line buffer holds that
// record's text.
std::optional<TextPlace> find_place(RunContext& run, int record, int count, int from,
                                    std::string_view needle, SearchDirection direction);

}  // namespace tavrin
