// The old screen was black, and its white text is light grey: on a terminal with a light
// theme, text on the terminal's own background would be grey on white. Every cell the program
// shows is in an explicit colour on black; what the shell writes after it keeps the
// terminal's own colours.
#include <gtest/gtest.h>

#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

TEST(ColoursOnBlack, EveryCellOfTheTitleListAndTheFarewellThenTheTerminalsOwnColours) {
  RunDirectory dir;
  dir.copy_fixture("bbs0315.log");
  dir.copy_fixture("BBS.ID");
  TerminalSession session(options_for(dir, {"bbs0315.log"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();
  for (int row = 0; row < s.rows(); ++row)
    EXPECT_TRUE(explicit_colours_on_black(s, row)) << "title list";
  session.press(Emulator::Key::Down);
  for (int row = 0; row < s.rows(); ++row)
    EXPECT_TRUE(explicit_colours_on_black(s, row)) << "after the bar moved";

  session.press(Emulator::Key::Escape);
  const ExitStatus status = session.wait_exit();
  EXPECT_TRUE(status.exited);
  // The farewell is written on the shell's own screen, which the program's screen leaves as
  // it was: its text in colours on black, from its first cell to its last, the rest of the
  // shell's screen untouched.
  EXPECT_TRUE(text_at(s, 1, 2, texts::kFarewell));
  const std::u32string farewell_row = from_utf8(s.row_text(1));
  const int text_begin = 2;  // the farewell's reverse blank
  const auto text_end = static_cast<int>(farewell_row.find_last_not_of(U' ')) + 1;
  for (int x = 0; x < s.columns(); ++x) {
    const Cell c = s.cell(1, x);
    if (x >= text_begin && x < text_end) {
      EXPECT_TRUE(c.colour >= 0 && c.background == 0) << "farewell column " << x;
    } else {
      EXPECT_TRUE(c.chars.empty() && c.default_background) << "farewell row, column " << x;
    }
  }
  for (int row = 0; row < s.rows(); ++row) {
    if (row == 1) continue;
    for (int x = 0; x < s.columns(); ++x) {
      const Cell c = s.cell(row, x);
      EXPECT_TRUE(c.chars.empty() && c.default_background) << "row " << row << " column " << x;
    }
  }

  const Pen pen = s.pen();
  EXPECT_EQ(pen.colour, -1);
  EXPECT_EQ(pen.background, -1);
  EXPECT_FALSE(pen.reverse || pen.blink || pen.underline);
  // The shell's prompt after the run, and a line it erases for its editing.
  session.emulator().feed("$ \x1b[K");
  const CursorPosition at = s.cursor();
  for (int x = 0; x < s.columns(); ++x) {
    const Cell c = s.cell(at.row, x);
    EXPECT_TRUE(c.colour == -1 && c.default_background) << "column " << x;
  }
}

}  // namespace
}  // namespace tavrin::e2e
