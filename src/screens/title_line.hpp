#pragma once

#include <cstdint>
#include <string>

#include "console/text_screen.hpp"
#include "index/article_index.hpp"

namespace tavrin {

// How the title list sets a record apart from the line of the old screen, which a record
// without either shows.
struct TitleMarks {
  bool read = false;   // a mark in the blank before the brace
  bool reply = false;  // in thread order, under the first record of its thread: the title
                       // stands two cells in
};

// The read mark, in the blank column before the brace. The SIG name before it may fill its
// ten cells ("** MAIL **", "@@ 電報 @@"), so the mark is a sign none of them uses, drawn in
// reverse video: a cell of its own on every kind, on dark and light backgrounds alike, and
// without colours.
inline constexpr char kReadMark = '+';
inline constexpr int kReadMarkCell = 10;

// The title line: "%-10.10s }%5.5s %5.5s.%2.2sh %-8.8s %-42.42s ", 80 bytes.
std::string format_title_line(const ArticleRecord& record, TitleMarks marks = {});

// A record kind's colour in the title list, and its bar's.
TextAttr normal_colour(RecordKind kind);
TextAttr bar_colour(RecordKind kind);

// The record's title line on a row, in its colours.
void draw_title_line(TextScreen& screen, int row, const ArticleRecord& record,
                     std::uint8_t tab_width, TitleMarks marks = {});
// The record's colours back on its row, the text unchanged.
void restore_title_colours(TextScreen& screen, int row, const ArticleRecord& record,
                           TitleMarks marks = {});

}  // namespace tavrin
