/*
 * Compares the emulated terminal with what the old screen would show and words the failures. The
 * checks read cells from the Emulator one by one, and most of them rest on two conversions:
 * characters to old screen cells, and attribute bytes to a terminal colour with reverse, blink and
 * underline. A failed check describes the cells or modes that differ, so that a test log can be
 * read without running the test again.
 */
#include "harness/screen_checks.hpp"

#include <cstdio>
#include <sstream>
#include <string>

namespace tavrin::e2e {

namespace {

constexpr int kBlack = 0;

// U+FF61 to U+FF9F are the half-width katakana. "A" takes one cell, while "─" takes two even where
// the terminal draws it in one.
int old_screen_width(char32_t c) {
  return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
}

// The line that goes on to the right of a box-drawing glyph drawn one column wide, in the
// second of its two cells; a blank for one without an arm to the right.
char32_t line_to_the_right(char32_t c) {
  // What counts is the weight of the right arm alone: ┠ has a heavy upright but a light arm and so
  // continues with ─, while ┝ is the reverse and continues with ━.
  static constexpr std::u32string_view kLight = U"─┌└├┬┴┼┠┰┸╂";
  static constexpr std::u32string_view kHeavy = U"━┏┗┣┳┻╋┝┯┷┿";
  if (kLight.find(c) != std::u32string_view::npos) return U'─';
  if (kHeavy.find(c) != std::u32string_view::npos) return U'━';
  return U' ';
}

// A cell never written and one holding a space both count as blank; the second half of a wide
// character does not, as it is covered by a glyph.
bool is_blank(const Cell& cell) {
  return !cell.right_half && (cell.chars.empty() || cell.chars == U" ");
}

std::string describe(const Cell& cell) {
  std::ostringstream out;
  out << "'" << (cell.right_half ? std::string("<right half>") : to_utf8(cell.chars)) << "'"
      << " colour " << cell.colour << (cell.reverse ? " reverse" : "")
      << (cell.blink ? " blink" : "") << (cell.underline ? " underline" : "")
      << (cell.default_background ? " default background"
                                  : " background " + std::to_string(cell.background));
  return out.str();
}

std::string hex_byte(std::uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

int old_screen_cells(std::string_view utf8) {
  int cells = 0;
  for (char32_t c : from_utf8(utf8))
    cells += old_screen_width(c);
  return cells;
}

// The attribute orders its bits blue, red, green from 0x20 up, the terminal red, green, blue from
// 1 up, so each bit is moved singly: 0xC1 has red and green and gives 3, 0xA1 has green and blue
// and gives 6.
int colour_index(std::uint8_t text_attr) {
  const bool blue = (text_attr & 0x20) != 0;
  const bool red = (text_attr & 0x40) != 0;
  const bool green = (text_attr & 0x80) != 0;
  return (red ? 1 : 0) | (green ? 2 : 0) | (blue ? 4 : 0);
}

::testing::AssertionResult text_at(const Emulator& screen, int row, int column,
                                   std::string_view utf8) {
  // Counts columns of the old screen, not characters: after "A" and "─" from column 5 the next
  // character belongs in column 8.
  int at = column;
  for (char32_t c : from_utf8(utf8)) {
    const int cells = old_screen_width(c);
    if (at + cells > screen.columns()) {
      return ::testing::AssertionFailure() << "text \"" << utf8 << "\" runs past the row";
    }
    Cell first = screen.cell(row, at);
    // An expected space also accepts an empty cell, but never the right half of a wide character.
    bool ok = !first.right_half &&
              (first.chars == std::u32string(1, c) || (c == U' ' && first.chars.empty()));
    // The character was meant for two cells but drawn in one, so the cell after it has to be
    // checked as well: ┌ needs ─ there, ┐ a blank. A glyph of width 2 fills both cells itself.
    if (ok && cells == 2 && first.width != 2) {
      const Cell second = screen.cell(row, at + 1);
      const char32_t line = line_to_the_right(c);
      ok = line == U' ' ? is_blank(second) : second.chars == std::u32string(1, line);
    }
    // The opposite case: a one-cell character drawn wide would push the rest of the row to the
    // right.
    if (ok && cells == 1 && first.width != 1) ok = false;
    if (!ok) {
      return ::testing::AssertionFailure()
             << "row " << row << ": expected \"" << utf8 << "\" from column " << column
             << "; column " << at << " holds " << describe(first) << " (width " << first.width
             << ") where " << to_utf8(std::u32string(1, c)) << " belongs\nrow " << row << ": ["
             << screen.row_text(row) << "]\n"
             << shown(screen);
    }
    at += cells;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult attr_over(const Emulator& screen, int row, int column, int count,
                                     std::uint8_t text_attr) {
  const int colour = colour_index(text_attr);
  const bool reverse = (text_attr & 0x04) != 0;
  const bool blink = (text_attr & 0x02) != 0;
  const bool underline = (text_attr & 0x08) != 0;
  std::ostringstream wrong;
  int failures = 0;
  for (int x = column; x < column + count; ++x) {
    Cell c = screen.cell(row, x);
    // A blank without reverse or underline looks the same in every colour, blinking or not.
    const bool invisible = is_blank(c) && !reverse && !underline;
    const bool colour_ok = invisible || (c.colour == colour && c.blink == blink);
    // A blank is excused only from colour and blink; a wrong reverse, underline or background
    // shows on it too and counts as a failure.
    if (!colour_ok || c.reverse != reverse || c.underline != underline || c.background != kBlack) {
      // Lists the first six cells but goes on counting, so that the message gives the full number.
      if (failures++ < 6) wrong << "\n  column " << x << ": " << describe(c);
    }
  }
  if (failures == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "row " << row << " columns " << column << "-" << column + count - 1
         << ": expected colour " << colour << (reverse ? " reverse" : "") << (blink ? " blink" : "")
         << (underline ? " underline" : "") << " on black (attribute " << hex_byte(text_attr)
         << "), " << failures << " cells differ:" << wrong.str() << "\nrow " << row << ": ["
         << screen.row_text(row) << "]";
}

::testing::AssertionResult explicit_colours_on_black(const Emulator& screen, int row) {
  std::ostringstream wrong;
  int failures = 0;
  for (int x = 0; x < screen.columns(); ++x) {
    const Cell c = screen.cell(row, x);
    // A colour below 0 counts as not explicit. Blanks are not excused here, unlike in attr_over.
    if (c.colour < 0 || c.background != kBlack) {
      if (failures++ < 6) wrong << "\n  column " << x << ": " << describe(c);
    }
  }
  if (failures == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "row " << row << ": " << failures
         << " cells not in an explicit colour on black:" << wrong.str() << "\nrow " << row << ": ["
         << screen.row_text(row) << "]";
}

::testing::AssertionResult blank_from(const Emulator& screen, int row, int column) {
  for (int x = column; x < screen.columns(); ++x) {
    // Looks at characters only: a blank in reverse or in another colour passes, so colours need
    // attr_over. A column at or past the width checks nothing and succeeds.
    if (!is_blank(screen.cell(row, x))) {
      return ::testing::AssertionFailure()
             << "row " << row << " is not blank from column " << column << ": column " << x
             << " holds " << describe(screen.cell(row, x)) << "\n"
             << shown(screen);
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult modes_equal(const termios& before, const termios& after) {
  if (same_modes(before, after)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "terminal modes differ\n  before: " << describe_modes(before)
         << "\n  after:  " << describe_modes(after);
}

std::string shown(const Emulator& screen) {
  return "screen:\n" + screen.dump();
}

}  // namespace tavrin::e2e
