/*
 * Keeps a copy of the whole screen and later tells whether the screen still looks the same.
 * snapshot copies the cells row by row, together with the cursor and a text dump; same_screen
 * reads the live Emulator in the same order and compares by look rather than by stored value. The
 * dump serves only the failure message.
 */
#include "harness/screen_snapshot.hpp"

#include <sstream>

namespace tavrin::e2e {

namespace {

bool is_blank(const Cell& c) {
  return !c.right_half && (c.chars.empty() || c.chars == U" ");
}

// A blank without reverse or underline looks the same in every colour, blinking or bold.
bool invisible_ink(const Cell& c) {
  return is_blank(c) && !c.reverse && !c.underline;
}

// The background goes first because it shows even where nothing is written. After that, an empty
// red cell equals a white space, but with reverse on both the colours must match.
bool same_cell(const Cell& a, const Cell& b) {
  if (a.background != b.background || a.default_background != b.default_background) return false;
  if (invisible_ink(a) && invisible_ink(b)) return true;
  return (a.chars == b.chars || (is_blank(a) && is_blank(b))) && a.width == b.width &&
         a.right_half == b.right_half && a.colour == b.colour && a.reverse == b.reverse &&
         a.blink == b.blink && a.underline == b.underline && a.bold == b.bold;
}

std::string describe(const Cell& c) {
  std::ostringstream out;
  out << "'" << (c.right_half ? std::string("<right half>") : to_utf8(c.chars)) << "' colour "
      << c.colour << " background " << c.background << (c.reverse ? " reverse" : "")
      << (c.blink ? " blink" : "") << (c.underline ? " underline" : "") << (c.bold ? " bold" : "");
  return out.str();
}

}  // namespace

ScreenSnapshot snapshot(const Emulator& screen) {
  ScreenSnapshot shot;
  shot.rows = screen.rows();
  shot.columns = screen.columns();
  for (int row = 0; row < shot.rows; ++row) {
    for (int column = 0; column < shot.columns; ++column)
      shot.cells.push_back(screen.cell(row, column));
  }
  shot.cursor = screen.cursor();
  shot.cursor_visible = screen.cursor_visible();
  shot.text = screen.dump();
  return shot;
}

::testing::AssertionResult same_screen(const ScreenSnapshot& before, const Emulator& now) {
  // The sizes must agree before any cell is read, since the index below relies on the old width.
  if (before.rows != now.rows() || before.columns != now.columns()) {
    return ::testing::AssertionFailure() << "the screen changed size";
  }
  std::ostringstream wrong;
  int failures = 0;
  for (int row = 0; row < before.rows; ++row) {
    for (int column = 0; column < before.columns; ++column) {
      // Same row-by-row order as in snapshot: with 80 columns, row 2 column 5 is cell 165.
      const Cell& was = before.cells[static_cast<std::size_t>(row * before.columns + column)];
      const Cell is = now.cell(row, column);
      // The count goes up only for a cell that differs, and past eight the cells are counted but
      // not listed.
      if (!same_cell(was, is) && failures++ < 8) {
        wrong << "\n  row " << row << " column " << column << ": was " << describe(was) << ", is "
              << describe(is);
      }
    }
  }
  // Only whether the cursor shows is compared; a cursor that moved passes.
  if (before.cursor_visible != now.cursor_visible()) {
    ++failures;
    wrong << "\n  the cursor was " << (before.cursor_visible ? "shown" : "hidden");
  }
  if (failures == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << failures << " differences:" << wrong.str() << "\nbefore:\n"
         << before.text << "now:\n"
         << now.dump();
}

}  // namespace tavrin::e2e
