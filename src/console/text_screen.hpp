#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/cell_codes.hpp"
#include "text/sjis.hpp"

namespace tavrin {

// The old screen's width: every screen draws in these columns at the left of the grid.
inline constexpr int kColumns = 80;
// A wider terminal widens the grid up to this many columns, and no further than keeps each
// cell's offset within 16 bits; only the title list draws past column 80.
inline constexpr int kMaxColumns = 512;

// Attribute bits of a cell: bit 0 visible, 1 blink, 2 reverse, 3 underline, 5-7 colour.
using TextAttr = std::uint8_t;

inline constexpr TextAttr kAttrBlink = 0x02;
inline constexpr TextAttr kAttrReverse = 0x04;
inline constexpr TextAttr kAttrUnderline = 0x08;
inline constexpr TextAttr kWhite = 0xE1;

// The program's grid of columns x rows cells, with the state of the old console that goes with
// it.
struct TextScreen {
  explicit TextScreen(int row_count = 25, int column_count = kColumns);

  std::uint16_t position = 0;        // the current cell, as the offset 2 * (columns * y + x)
  TextAttr attr = kWhite;            // the current attribute
  std::uint8_t rows = 25;            // R, fixed for the run
  std::uint16_t columns = kColumns;  // 80, or the width of a wider terminal
  std::uint8_t fkey_line = 1;        // 1 while the console's key line holds the bottom row

  std::vector<std::uint16_t> codes;  // columns * rows cell codes, row after row
  std::vector<TextAttr> attrs;       // their attributes

  // The console's own cursor: where text written to the stream appears.
  int console_x = 0;
  int console_y = 0;
  // The visible cursor, as a cell offset like position, and whether it is shown.
  std::uint16_t cursor = 0;
  bool cursor_shown = true;

  int cell_count() const { return columns * rows; }
  int current_x() const { return (position / 2) % columns; }
  int current_y() const { return (position / 2) / columns; }
};

// The offset of a cell of a grid 80 columns wide.
constexpr std::uint16_t cell_offset(int x, int y) {
  return static_cast<std::uint16_t>(2 * x + 160 * y);
}

void locate(TextScreen& screen, int x, int y);
void put_cell(TextScreen& screen, std::uint16_t code);
// tab_width blanks per TAB, whatever the column; 0 makes a TAB write nothing.
void put_text(TextScreen& screen, std::string_view text, std::uint8_t tab_width);
void fill_attr(TextScreen& screen, int x, int y, int count, TextAttr attr);
// The buffer holds, row after row, w codes and then w attributes (in 16 bits each).
void save_rect(const TextScreen& screen, int x, int y, int w, int h,
               std::vector<std::uint16_t>& buf);
void restore_rect(TextScreen& screen, int x, int y, int w, int h,
                  const std::vector<std::uint16_t>& buf);
void clear_screen(TextScreen& screen);
// Blanks every cell past column 80, for a screen that draws in the 80 columns alone.
void clear_margin(TextScreen& screen);

}  // namespace tavrin
