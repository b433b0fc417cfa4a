#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/line_buffer.hpp"
#include "index/article_index.hpp"
#include "platform/dos_text.hpp"

namespace tavrin {

// "                     ☆  　電　　報　　で　　す　　！  　☆                     "
inline constexpr std::string_view kTelegramBanner =
    "                     \x81\x99  \x81@\x93"
    "d\x81@\x81@\x95\xF1\x81@\x81@\x82\xC5\x81@\x81@\x82\xB7\x81@\x81@\x81I  \x81@\x81\x99"
    "                     ";

// One log line as the viewer shows it, into 80 cells: TABs to the next stop of the width
// (a width of 0 moves no column), what a stop pushes past the 80th cell dropped, blanks after
// the end of the line or a NUL.
void expand_article_line(std::string_view line, std::uint8_t tab_width, char* cells);

// Fills the line buffer with the record's text, read afresh from the log at its position
// (fatal error 2 when the position cannot be set), up to its end marker, the end of the log
// or 200 lines; a telegram's lines are two blank lines and its banner. The count of lines.
int load_article_lines(DosTextReader& log, const ArticleRecord& record, std::uint8_t tab_width,
                       LineBuffer& lines);

// The record's text as the viewer shows it, in Shift-JIS: its lines (load_article_lines) one
// after another, each without the blanks that fill it out to 80 cells and with a '\n' after it.
std::string viewer_text(DosTextReader& log, const ArticleRecord& record, std::uint8_t tab_width);

}  // namespace tavrin
