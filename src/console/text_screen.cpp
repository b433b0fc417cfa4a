/*
 * Draws into a grid held in memory, one 16-bit code and one attribute byte per cell. Text passes
 * from put_text through put_cell to store, which adds the current attribute and drops cells
 * outside the grid; the attribute and rectangle functions index the arrays themselves under the
 * same bounds. The drawing position counts two per cell, so it is halved before it serves as an
 * index.
 */
#include "console/text_screen.hpp"

namespace tavrin {

namespace {

void store(TextScreen& screen, int cell, std::uint16_t code) {
  // Cells past the grid's last one are dropped.
  if (cell < 0 || cell >= screen.cell_count()) return;
  screen.codes[static_cast<std::size_t>(cell)] = code;
  screen.attrs[static_cast<std::size_t>(cell)] = screen.attr;
}

}  // namespace

TextScreen::TextScreen(int row_count, int column_count)
    : rows(static_cast<std::uint8_t>(row_count)),
      columns(static_cast<std::uint16_t>(column_count)),
      codes(static_cast<std::size_t>(column_count * row_count), 0x0020),
      attrs(static_cast<std::size_t>(column_count * row_count), kWhite) {}

void locate(TextScreen& screen, int x, int y) {
  if (x < 0 && y < 0) return;
  if (x >= screen.columns && y >= screen.rows) return;
  int cell = screen.columns * y + x;
  // Column 10 of row 2 in an 80-column grid is cell 170, so the offset is 340. The visible cursor
  // and the console's cursor move along with the drawing position.
  screen.position = static_cast<std::uint16_t>(2 * cell);
  screen.cursor = screen.position;
  screen.console_x = x;
  screen.console_y = y;
}

void put_cell(TextScreen& screen, std::uint16_t code) {
  int cell = screen.position / 2;
  // A code above 0xFF fills this cell and the next; when this is the grid's last cell, store drops
  // the right half.
  if (code <= 0xFF) {
    store(screen, cell, code);
    return;
  }
  CellPair pair = sjis_to_cells(code);
  store(screen, cell, pair.left);
  store(screen, cell + 1, pair.right);
}

void put_text(TextScreen& screen, std::string_view text, std::uint8_t tab_width) {
  // put_cell draws at screen.position, so that is moved for each character and put back at the
  // end: the caller's position does not advance.
  const std::uint16_t saved = screen.position;
  int cell = screen.position / 2;
  auto put_at = [&](std::uint16_t code, int width) {
    // A TAB's blanks may run past the grid; their offsets would wrap onto its first rows.
    if (cell < screen.cell_count()) {
      screen.position = static_cast<std::uint16_t>(2 * cell);
      put_cell(screen, code);
    }
    cell += width;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<std::uint8_t>(text[i]);
    if (b == 0) break;
    if (is_double_at(text, i)) {
      // The first byte goes high: 0x82 followed by 0xA0 becomes 0x82A0, two cells wide.
      put_at(static_cast<std::uint16_t>((b << 8) | static_cast<std::uint8_t>(text[i + 1])), 2);
      ++i;
    } else if (b == '\t') {
      for (int k = 0; k < tab_width; ++k)
        put_at(0x20, 1);
    } else {
      put_at(b, 1);
    }
    if (cell >= screen.cell_count()) break;
  }
  screen.position = saved;
}

void fill_attr(TextScreen& screen, int x, int y, int count, TextAttr attr) {
  int first = screen.columns * y + x;
  // The run ignores row ends: 4 cells from x 78 of row 0 in 80 columns end on the first two cells
  // of row 1.
  for (int cell = first; cell < first + count; ++cell) {
    if (cell >= 0 && cell < screen.cell_count())
      screen.attrs[static_cast<std::size_t>(cell)] = attr;
  }
}

void save_rect(const TextScreen& screen, int x, int y, int w, int h,
               std::vector<std::uint16_t>& buf) {
  // A rectangle 3 wide and 2 high takes 12 entries. Cells outside the grid are stored as white
  // blanks, so the later ones keep their index.
  buf.assign(static_cast<std::size_t>(w * h * 2), 0);
  std::size_t out = 0;
  for (int row = 0; row < h; ++row) {
    int first = screen.columns * (y + row) + x;
    for (int i = 0; i < w; ++i) {
      int cell = first + i;
      buf[out++] = (cell >= 0 && cell < screen.cell_count())
                       ? screen.codes[static_cast<std::size_t>(cell)]
                       : 0x20;
    }
    for (int i = 0; i < w; ++i) {
      int cell = first + i;
      buf[out++] = (cell >= 0 && cell < screen.cell_count())
                       ? screen.attrs[static_cast<std::size_t>(cell)]
                       : kWhite;
    }
  }
}

void restore_rect(TextScreen& screen, int x, int y, int w, int h,
                  const std::vector<std::uint16_t>& buf) {
  std::size_t in = 0;
  for (int row = 0; row < h; ++row) {
    int first = screen.columns * (y + row) + x;
    // The index advances for skipped cells too, which keeps it in step with save_rect; w and h
    // must be those used there. Entries missing from a short buffer leave their cells unchanged.
    for (int i = 0; i < w; ++i, ++in) {
      int cell = first + i;
      if (cell >= 0 && cell < screen.cell_count() && in < buf.size())
        screen.codes[static_cast<std::size_t>(cell)] = buf[in];
    }
    for (int i = 0; i < w; ++i, ++in) {
      int cell = first + i;
      if (cell >= 0 && cell < screen.cell_count() && in < buf.size()) {
        screen.attrs[static_cast<std::size_t>(cell)] = static_cast<TextAttr>(buf[in] & 0xFF);
      }
    }
  }
}

void clear_screen(TextScreen& screen) {
  // With the key line on, 25 rows of 80 clear 1920 cells and keep the bottom row; with it off, all
  // 2000.
  int cells = screen.columns * (screen.rows - screen.fkey_line);
  for (int cell = 0; cell < cells; ++cell) {
    screen.codes[static_cast<std::size_t>(cell)] = 0x0020;
    screen.attrs[static_cast<std::size_t>(cell)] = kWhite;
  }
}

void clear_margin(TextScreen& screen) {
  for (int y = 0; y < screen.rows; ++y) {
    const auto first = static_cast<std::size_t>(y * screen.columns);
    // A grid 80 wide has nothing to clear here; one 100 wide loses columns 80 to 99, in the bottom
    // row too.
    for (auto cell = first + kColumns; cell < first + screen.columns; ++cell) {
      screen.codes[cell] = 0x0020;
      screen.attrs[cell] = kWhite;
    }
  }
}

}  // namespace tavrin
