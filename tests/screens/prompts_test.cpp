/*
 * Runs the text prompts against a headless console and checks the answer, the screen left behind
 * and the frames drawn on the way. The keys are queued before the prompt is called, since it takes
 * its input from that queue until RETURN or ESC ends it. What the user saw is read from the
 * console's frames, because by the time a box prompt returns, the screen has its old cells back.
 */
#include "screens/prompts.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/headless_console.hpp"
#include "console/keys.hpp"
#include "support/screen_support.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::screen_sjis;

// "名" and "表", whose second byte is '\'
constexpr std::string_view kNa = "\x96\xBC";

TEST(LineInput, DrawsTheFieldEachTurnAndStartsEmpty) {
  HeadlessConsole console;
  TextScreen screen(25);
  // An attribute other than 0xE1, so the check after the call shows that line_input sets its own
  // and leaves it set.
  screen.attr = 0x41;
  console.type("AB");
  console.type_key(kKeyLeft);
  console.type("X");
  console.type_key(kKeyReturn);
  // The answer below has nothing of this, so line_input clears the string and does not edit it.
  std::string text = "old text";
  EXPECT_TRUE(line_input(screen, console, 5, 3, 10, text));
  EXPECT_EQ(text, "AXB");
  EXPECT_FALSE(screen.cursor_shown);
  EXPECT_EQ(screen.attr, 0xE1);

  // The frame shown while RETURN was awaited: the text, blanks up to the field's last cell,
  // and the cursor after X; the cell after the field untouched.
  const TextScreen& last = console.last_frame();
  // A width of 10 gives 9 cells for text, columns 5 to 13; column 14 must keep its old code and
  // attribute.
  EXPECT_EQ(screen_sjis(last, 5, 3, 9), "AXB      ");
  EXPECT_EQ(last.attrs[3 * 80 + 5], 0xE1);
  EXPECT_EQ(last.attrs[3 * 80 + 13], 0xE1);
  EXPECT_EQ(last.attrs[3 * 80 + 14], kWhite);
  EXPECT_EQ(last.codes[3 * 80 + 14], 0x20);
  EXPECT_TRUE(last.cursor_shown);
  EXPECT_EQ(last.cursor, cell_offset(5 + 2, 3));
  // The first frame: the field empty, the cursor at its start.
  EXPECT_EQ(screen_sjis(console.frame_history().front(), 5, 3, 9), std::string(9, ' '));
  EXPECT_EQ(console.frame_history().front().cursor, cell_offset(5, 3));
}

// The return value alone tells a cancelled input from an accepted one: on ESC the string still
// holds what was typed.
TEST(LineInput, EscKeepsTheTextAsItStood) {
  HeadlessConsole console;
  TextScreen screen(25);
  console.type("AB");
  console.type_key(kKeyEsc);
  std::string text;
  EXPECT_FALSE(line_input(screen, console, 0, 1, 10, text));
  EXPECT_EQ(text, "AB");
  EXPECT_FALSE(screen.cursor_shown);
}

TEST(LineInput, AFullFieldAndALoneLeadByte) {
  {
    HeadlessConsole console;
    TextScreen screen(25);
    console.type(std::string(50, 'a'));
    console.type_key(kKeyReturn);
    std::string text;
    EXPECT_TRUE(line_input(screen, console, 14, 12, 50, text));
    // The 50th byte finds no room and is dropped, while the cursor moves on to 14 + 49 = 63, one
    // past the last text cell.
    EXPECT_EQ(text, std::string(49, 'a'));
    EXPECT_EQ(console.last_frame().cursor, cell_offset(63, 12));
  }
  {
    HeadlessConsole console;
    TextScreen screen(25);
    console.type(std::string(48, 'a') + std::string(kNa));
    console.type_key(kKeyReturn);
    std::string text;
    EXPECT_TRUE(line_input(screen, console, 14, 12, 50, text));
    // After 48 bytes only one place is left, so the first byte of the character goes in and the
    // second is dropped. The lone byte stands in column 14 + 48 = 62.
    EXPECT_EQ(text, std::string(48, 'a') + "\x96");
    EXPECT_EQ(console.last_frame().codes[12 * 80 + 62], 0x96) << "one cell of its own";
  }
}

// A screen with something in every cell, for the box to cover and give back.
TextScreen patterned_screen(int rows) {
  TextScreen screen(rows);
  for (int i = 0; i < screen.cell_count(); ++i) {
    // Codes repeat after 26 cells and attributes after 7, so neighbouring rows differ (80 cells
    // shift the letters by 2) and a cell given back in the wrong column or from the next row shows
    // up in the comparison.
    screen.codes[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>('A' + i % 26);
    screen.attrs[static_cast<std::size_t>(i)] = static_cast<TextAttr>(0x21 + (i % 7) * 0x20);
  }
  return screen;
}

// No answer means cancelled; an empty string is an answer of its own, given by RETURN at once.
struct AskCase {
  const char* name;
  std::vector<int> keys;
  std::optional<std::string> answer;
};

TEST(AskFileName, AnswersAndTheCoveredCellsComeBack) {
  auto keys_of = [](std::string_view text, int last) {
    std::vector<int> keys(text.begin(), text.end());
    keys.push_back(last);
    return keys;
  };
  const AskCase cases[] = {
      {"a name", keys_of("PROG.LZH", kKeyReturn), "PROG.LZH"},
      {"RETURN at once: an empty name", keys_of("", kKeyReturn), ""},
      {"ESC", keys_of("PROG", kKeyEsc), std::nullopt},
      {"ESC at once", keys_of("", kKeyEsc), std::nullopt},
      {"a text that begins with *ESC*", keys_of("*ESC*X", kKeyReturn), std::nullopt},
      {"*ESC with one byte short", keys_of("*ESC", kKeyReturn), "*ESC"},
  };
  // The box is placed from rows / 2, so the two heights cover different rows: its middle is row 12
  // on 25 rows and row 10 on 20.
  for (int rows : {25, 20}) {
    for (const AskCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " on rows " + std::to_string(rows));
      HeadlessConsole console(rows);
      TextScreen screen = patterned_screen(rows);
      const TextScreen before = screen;
      for (int key : c.keys)
        console.type_key(key);
      EXPECT_EQ(ask_file_name(screen, console), c.answer);
      EXPECT_EQ(screen.codes, before.codes);
      EXPECT_EQ(screen.attrs, before.attrs);
      EXPECT_FALSE(screen.cursor_shown);
      EXPECT_EQ(screen.attr, 0xE1);
    }
  }
}

// The search prompt: the same box, blanks taken, and a text as long as a row whose field
// scrolls so that the cursor stays in sight.
TEST(AskText, BlanksAndATextLongerThanTheFieldThatScrolls) {
  HeadlessConsole console(25);
  TextScreen screen = patterned_screen(25);
  const TextScreen before = screen;
  console.type("Re: ");
  console.type(std::string(kNa));
  // Every tenth byte is a blank, the last one too (i = 59), so the comparison also shows that a
  // blank at the end is kept.
  for (int i = 0; i < 60; ++i)
    console.type(i % 10 == 9 ? " " : "x");
  console.type_key(kKeyLeft);
  console.type_key(kKeyReturn);
  const std::string typed = "Re: " + std::string(kNa) + [] {
    std::string tail;
    for (int i = 0; i < 60; ++i)
      tail += i % 10 == 9 ? ' ' : 'x';
    return tail;
  }();
  ASSERT_EQ(ask_text(screen, console, "   Search"), typed);
  EXPECT_EQ(screen.codes, before.codes) << "the covered cells come back";

  // 66 bytes typed: the last 49 in the field's cells and the cursor after them; one character
  // back, the field stays and the cursor moves.
  const std::vector<TextScreen>& frames = console.frame_history();
  // Stops the test here if there are fewer frames, as the index size() - 2 would wrap round.
  ASSERT_GE(frames.size(), 2u);
  const TextScreen& last = frames[frames.size() - 1];
  const TextScreen& full = frames[frames.size() - 2];
  // 4 + 2 + 60 = 66 bytes, less the 49 that fit, leaves 17 scrolled out on the left.
  EXPECT_EQ(screen_sjis(full, 14, 12, 49), typed.substr(17));
  EXPECT_EQ(full.cursor, cell_offset(63, 12));
  EXPECT_EQ(screen_sjis(last, 14, 12, 49), typed.substr(17));
  EXPECT_EQ(last.cursor, cell_offset(62, 12));

  // Back to the start: the start of the text is shown again.
  HeadlessConsole again(25);
  TextScreen screen2 = patterned_screen(25);
  again.type(typed);
  // More presses than the text has bytes, so the last ones come at the start of the text and must
  // leave the cursor there.
  for (std::size_t i = 0; i < 70; ++i)
    again.type_key(kKeyLeft);
  again.type_key(kKeyReturn);
  ASSERT_EQ(ask_text(screen2, again, "   Search"), typed);
  const TextScreen& start = again.frame_history().back();
  EXPECT_EQ(screen_sjis(start, 14, 12, 8), "Re: " + std::string(kNa) + "xx");
  EXPECT_EQ(start.cursor, cell_offset(14, 12));
}

// Three prompts share one console: each reads up to its RETURN or ESC, so the next keys are queued
// only after it returns. Of 90 bytes typed, 80 are kept. Unlike ask_file_name, ask_text takes a
// text that begins with *ESC* as an ordinary answer.
TEST(AskText, AsLongAsARowAndCancelledByEscOnly) {
  HeadlessConsole console(25);
  TextScreen screen(25);
  console.type(std::string(90, 'y'));
  console.type_key(kKeyReturn);
  EXPECT_EQ(ask_text(screen, console, "   Search"), std::string(80, 'y'));
  console.type("*ESC* x");
  console.type_key(kKeyReturn);
  EXPECT_EQ(ask_text(screen, console, "   Search"), "*ESC* x");
  console.type("abc");
  console.type_key(kKeyEsc);
  EXPECT_EQ(ask_text(screen, console, "   Search"), std::nullopt);
}

TEST(AskFileName, TheBoxInTheMiddleOfTheScreen) {
  for (int rows : {25, 20}) {
    SCOPED_TRACE(rows);
    HeadlessConsole console(rows);
    TextScreen screen = patterned_screen(rows);
    console.type("AB");
    console.type_key(kKeyReturn);
    ASSERT_EQ(ask_file_name(screen, console), "AB");
    // This frame still has the box, while screen has been restored and serves below as the pattern
    // to compare with.
    const TextScreen& box = console.last_frame();
    const int m = rows / 2;
    EXPECT_EQ(testing::cp932_to_utf8(screen_sjis(box, 12, m - 1, 53)),
              "   ファイル名を入力してください。                    ");
    // Column 12 is the box's edge, 13 holds the > and the text starts at 14, so after two letters
    // the cursor is at 16.
    EXPECT_EQ(screen_sjis(box, 12, m, 53), " >AB" + std::string(49, ' '));
    EXPECT_EQ(testing::cp932_to_utf8(screen_sjis(box, 12, m + 1, 53)),
              "                                        [ESC]:中止   ");
    auto attr_at = [&](int x, int y) { return box.attrs[static_cast<std::size_t>(80 * y + x)]; };
    for (int x = 12; x <= 64; ++x) {
      // The inner stretch is 51 cells: the > in column 13, 49 for text in 14 to 62, and column 63
      // for the cursor after a full field.
      const TextAttr inside = x >= 13 && x <= 63 ? 0xE1 : 0xA5;
      EXPECT_EQ(attr_at(x, m - 1), 0xA5) << x;
      EXPECT_EQ(attr_at(x, m), inside) << x;
      EXPECT_EQ(attr_at(x, m + 1), 0xA5) << x;
    }
    // Cells beside the box are not touched.
    EXPECT_EQ(box.codes[static_cast<std::size_t>(80 * m + 11)], screen.codes[80 * m + 11]);
    EXPECT_EQ(box.codes[static_cast<std::size_t>(80 * m + 65)], screen.codes[80 * m + 65]);
    EXPECT_EQ(box.cursor, cell_offset(16, m));
  }
}

}  // namespace
}  // namespace tavrin
