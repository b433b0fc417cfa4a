/*
 * Checks the 80-column text screen, which is held as two parallel arrays, codes and attrs, indexed
 * by 80 * row + column. A test builds a fresh 25-row TextScreen, places the position with locate,
 * draws, and reads single cells back through code_at and attr_at. Text starts at the position but
 * leaves it where it was, runs on from one row into the next as one linear sequence, and is
 * dropped past the last cell.
 */
#include "console/text_screen.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

std::uint16_t code_at(const TextScreen& s, int x, int y) {
  return s.codes[static_cast<std::size_t>(kColumns * y + x)];
}
TextAttr attr_at(const TextScreen& s, int x, int y) {
  return s.attrs[static_cast<std::size_t>(kColumns * y + x)];
}

// With just one coordinate out of range the pair is accepted: (80, 3) gives cell 80 * 3 + 80 =
// 320, while console_x and console_y keep the values as passed.
TEST(Locate, RefusesOnlyBothNegativeOrBothBeyond) {
  TextScreen s(25);
  locate(s, 5, 6);
  ASSERT_EQ(s.position, cell_offset(5, 6));
  locate(s, -1, -1);
  EXPECT_EQ(s.position, cell_offset(5, 6));
  locate(s, 80, 25);
  EXPECT_EQ(s.position, cell_offset(5, 6));
  locate(s, 80, 3);  // used through its linear position: column 0 of row 4
  EXPECT_EQ(s.position, cell_offset(0, 4));
  EXPECT_EQ(s.console_x, 80);
  EXPECT_EQ(s.console_y, 3);
  EXPECT_EQ(s.cursor, s.position);
}

// The two halves differ only in the top bit: 0x3E2C + 0x8000 = 0xBE2C. Shift JIS 0x96BC is JIS
// 0x4C3E; the cell code has 0x3E as its high byte and 0x4C - 0x20 = 0x2C as its low byte.
TEST(PutCell, DoubleByteFillsTwoCellsAndKeepsPosition) {
  TextScreen s(25);
  s.attr = 0xC1;
  locate(s, 40, 5);
  put_cell(s, 0x96BC);
  EXPECT_EQ(code_at(s, 40, 5), 0x3E2C);
  EXPECT_EQ(code_at(s, 41, 5), 0xBE2C);
  EXPECT_EQ(attr_at(s, 40, 5), 0xC1);
  EXPECT_EQ(attr_at(s, 41, 5), 0xC1);
  EXPECT_EQ(s.position, cell_offset(40, 5));
}

struct TextCase {
  const char* name;
  std::string text;
  int x;
  std::uint8_t tab;
  std::vector<std::pair<int, std::uint16_t>> cells;  // column on row 2, code
};

// A tab writes as many blanks as its width, wherever it starts: from column 10, A is followed by
// blanks on 11 to 14 and B lands on 15. A lead byte without a valid trail byte takes one cell, and
// the byte after it is handled on its own.
TEST(PutText, Cases) {
  const TextCase cases[] = {
      {"tab of four at column 10", "A\tB", 10, 4, {{10, 'A'}, {11, ' '}, {14, ' '}, {15, 'B'}}},
      {"tab is not a tab stop", "A\tB", 12, 4, {{12, 'A'}, {17, 'B'}}},
      {"tab width 0 writes nothing", "A\tB", 0, 0, {{0, 'A'}, {1, 'B'}, {2, ' '}}},
      {"lead byte before NUL-free end", "\x81", 0, 4, {{0, 0x0081}}},
      {"lead byte before a tab", "\x81\tZ", 0, 1, {{0, 0x0081}, {1, ' '}, {2, 'Z'}}},
      {"lead byte before a non-trail", "\x82\x20Z", 0, 4, {{0, 0x0082}, {1, ' '}, {2, 'Z'}}},
      {"half-width katakana", "\xB1\xDF", 0, 4, {{0, 0x00B1}, {1, 0x00DF}}},
      {"double-byte then single",
       "\x96\xBC"
       "A",
       0,
       4,
       {{0, 0x3E2C}, {1, 0xBE2C}, {2, 'A'}}},
      {"a NUL ends the text", std::string("AB\0C", 4), 0, 4, {{0, 'A'}, {1, 'B'}, {2, ' '}}},
  };
  for (const TextCase& c : cases) {
    TextScreen s(25);
    locate(s, c.x, 2);
    put_text(s, c.text, c.tab);
    for (auto [x, code] : c.cells)
      EXPECT_EQ(code_at(s, x, 2), code) << c.name << " col " << x;
    EXPECT_EQ(s.position, cell_offset(c.x, 2)) << c.name;
  }
}

TEST(PutText, EmptyTextWritesNothing) {
  TextScreen s(25);
  TextScreen before = s;
  locate(s, 3, 3);
  put_text(s, "", 4);
  EXPECT_EQ(s.codes, before.codes);
  EXPECT_EQ(s.position, cell_offset(3, 3));
}

TEST(PutText, EightyBytesFillTheRowExactly) {
  TextScreen s(25);
  s.attr = 0xA5;
  locate(s, 0, 4);
  put_text(s, std::string(80, 'x'), 4);
  EXPECT_EQ(code_at(s, 79, 4), 'x');
  EXPECT_EQ(code_at(s, 0, 5), ' ');
  EXPECT_EQ(attr_at(s, 0, 5), kWhite);
  EXPECT_EQ(s.position, cell_offset(0, 4));
}

// The halves go to cells 80 * 1 + 79 = 159 and 160; the pair is not moved down whole.
TEST(PutText, WrapsAndSplitsADoubleByteCharacterAtTheRowEnd) {
  TextScreen s(25);
  locate(s, 79, 1);
  put_text(s, "\x96\xBC", 4);
  EXPECT_EQ(code_at(s, 79, 1), 0x3E2C);
  EXPECT_EQ(code_at(s, 0, 2), 0xBE2C);
}

TEST(PutText, DropsCellsBeyondTheGrid) {
  TextScreen s(25);
  locate(s, 0, 24);
  // The text starts at cell 1920 of 2000, so 80 blanks fit and END would begin at cell 2080.
  put_text(s, std::string(20, '\t') + "END", 8);  // 160 blanks: longer than the last row
  EXPECT_EQ(code_at(s, 79, 24), ' ');
  EXPECT_EQ(s.codes.size(), 80u * 25u);
}

// Column 47 of row 409 is cell 80 * 409 + 47 = 32767, and from column 0 the 49th blank is already
// at 32768. Two tabs of 255 give 510 blanks, enough to cross that point from both.
TEST(PutText, TabsFarPastTheGridNeverComeBackOntoIt) {
  // Cells whose offset no longer fits the 16-bit position must not wrap to the first rows.
  const std::pair<int, int> starts[] = {{0, 409}, {47, 409}, {0, 300}};
  for (auto [x, y] : starts) {
    TextScreen s(25);
    // Blanks written by mistake would not show on a blank screen, so it is filled with x first.
    s.codes.assign(s.codes.size(), 'x');
    const TextScreen before = s;
    locate(s, x, y);
    put_text(s, "\t\t", 255);
    EXPECT_EQ(s.codes, before.codes) << "from (" << x << "," << y << ")";
  }
}

TEST(FillAttr, RecoloursWithoutTouchingCharactersAndWraps) {
  TextScreen s(25);
  locate(s, 0, 3);
  put_text(s,
           "\x96\xBC"
           "abc",
           4);
  fill_attr(s, 0, 3, 80, 0x85);
  for (int x = 0; x < 80; ++x)
    EXPECT_EQ(attr_at(s, x, 3), 0x85);
  EXPECT_EQ(code_at(s, 0, 3), 0x3E2C);
  EXPECT_EQ(attr_at(s, 0, 4), kWhite);
  // Four cells from column 78 are 78 and 79 of row 5, then 0 and 1 of row 6.
  fill_attr(s, 78, 5, 4, 0x41);
  EXPECT_EQ(attr_at(s, 79, 5), 0x41);
  EXPECT_EQ(attr_at(s, 1, 6), 0x41);
  EXPECT_EQ(attr_at(s, 2, 6), kWhite);
  TextScreen before = s;
  fill_attr(s, 10, 10, 0, 0x41);
  EXPECT_EQ(s.attrs, before.attrs);
}

TEST(SaveRestore, GivesBackEveryCodeAndAttribute) {
  TextScreen s(25);
  s.attr = 0xC5;
  locate(s, 12, 11);
  put_text(s, "\x83\x74\x83\x40\x83\x43\x83\x8B abc", 4);
  TextScreen before = s;
  std::vector<std::uint16_t> saved;
  save_rect(s, 12, 11, 53, 3, saved);
  // Each cell is saved as two 16-bit values, so the rectangle takes 53 * 3 * 2 = 318.
  ASSERT_EQ(saved.size(), 53u * 3u * 2u);
  s.attr = 0xE5;
  for (int y = 11; y <= 13; ++y) {
    locate(s, 12, y);
    put_text(s, std::string(53, '#'), 4);
  }
  restore_rect(s, 12, 11, 53, 3, saved);
  EXPECT_EQ(s.codes, before.codes);
  EXPECT_EQ(s.attrs, before.attrs);
}

// Cleared cells get kWhite and not the current attribute, which stays 0x41 for later text. Row 24
// survives only when fkey_line is set.
TEST(ClearScreen, SparesTheKeyLineOnlyWhileItIsShown) {
  for (std::uint8_t fkey : {std::uint8_t{1}, std::uint8_t{0}}) {
    TextScreen s(25);
    s.attr = 0x41;
    for (int y = 0; y < 25; ++y) {
      locate(s, 0, y);
      put_text(s, std::string(80, 'z'), 4);
    }
    s.fkey_line = fkey;
    locate(s, 7, 7);
    clear_screen(s);
    EXPECT_EQ(code_at(s, 0, 0), ' ');
    EXPECT_EQ(attr_at(s, 79, 23), kWhite);
    EXPECT_EQ(code_at(s, 5, 24), fkey ? 'z' : ' ');
    EXPECT_EQ(s.position, cell_offset(7, 7));
    EXPECT_EQ(s.attr, 0x41);
  }
}

TEST(PutText, HelpLineOnTheBottomRowKeepsPosition) {
  TextScreen s(25);
  locate(s, 0, 24);
  put_text(s, std::string(80, 'h'), 4);
  EXPECT_EQ(code_at(s, 79, 24), 'h');
  EXPECT_EQ(s.position, cell_offset(0, 24));
}

}  // namespace
}  // namespace tavrin
