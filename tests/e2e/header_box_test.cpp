// The header box over the title list, in the terminal's box-drawing glyphs, and the list as
// it was after the key that closes it.
#include <gtest/gtest.h>

#include "harness/browse_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

std::string line_of(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

// The box of the worked example's wide-layout record, as its four rows read from column 5.
const std::string kBox[] = {
    " ┌" + line_of("─", 33) + "┐ ",
    " │ SIG:PROGRAM                  No.  124 Date:95/03/16 Time:12:00:00│ ",
    " │ ID:ABC1234  (extra) [ Second topic                              ]│ ",
    " └" + line_of("─", 33) + "┘ ",
};

::testing::AssertionResult box_on_rows(const Emulator& s, int top, const std::string (&box)[4]) {
  for (int i = 0; i < 4; ++i) {
    if (!text_at(s, top + i, 5, box[i])) return text_at(s, top + i, 5, box[i]);
    if (!attr_over(s, top + i, 5, 72, attr::kWhiteReverse)) {
      return attr_over(s, top + i, 5, 72, attr::kWhiteReverse);
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(HeaderBox, DrawnWithBoxGlyphsAndTheListBackAfterAKey) {
  RunDirectory dir;
  dir.copy_fixture("bbs0315.log");
  dir.copy_fixture("BBS.ID");
  TerminalSession session(options_for(dir, {"bbs0315.log"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();
  session.press(Key::Down);
  session.press(Key::Down);
  const std::string before = s.dump();
  session.type(U' ');
  EXPECT_TRUE(box_on_rows(s, 11, kBox));
  for (int row : {11, 12, 13, 14}) {
    EXPECT_TRUE(text_at(s, row, 0, "     ")) << "row " << row;
    EXPECT_TRUE(blank_from(s, row, 77)) << "row " << row;
  }
  EXPECT_TRUE(blank_from(s, 10));
  EXPECT_TRUE(blank_from(s, 15));
  EXPECT_TRUE(attr_over(s, 3, 0, 80, attr::kGreenReverse));
  EXPECT_TRUE(shows_title_list(s));

  session.type(U'x');
  EXPECT_EQ(s.dump(), before);
  for (int row = 4; row <= 23; ++row)
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;
  EXPECT_TRUE(attr_over(s, 3, 0, 80, attr::kGreenReverse));
  EXPECT_TRUE(sig_article_colours(s, 1));
  EXPECT_TRUE(mail_colours(s, 2));
}

// Over a full page the rows under the box come back whole, their ends included.
TEST(HeaderBox, TheRowsUnderTheBoxComeBackWhole) {
  LogBuilder log;
  log.sig("PROGRAM");
  for (int i = 0; i < 30; ++i) {
    log.record(kNarrowHeader, 100 + i, "95/05/01", "09:00:00", "ABC1234",
               "Title " + std::to_string(i) + " ends here", {"text"});
  }
  RunDirectory dir;
  dir.write("LONG.LOG", log.bytes());
  TerminalSession session(options_for(dir, {"LONG.LOG"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();
  session.type(U' ');
  EXPECT_TRUE(text_at(s, 11, 0, "PROGR ┌"));
  EXPECT_TRUE(text_at(s, 12, 0, "PROGR │ SIG:PROGRAM"));
  EXPECT_TRUE(text_at(s, 13, 0, "PROGR │ ID:ABC1234"));
  EXPECT_TRUE(text_at(s, 13, 29, "[ Title 0 ends here"));
  session.press(Key::Escape);  // a key like any other here
  ASSERT_TRUE(session.running());
  for (int row = 1; row <= 23; ++row) {
    const int record = row - 1;
    EXPECT_TRUE(
        text_at(s, row, 0,
                texts::title_line("PROGRAM", std::to_string(100 + record), "95/05/01", "09",
                                  "ABC1234", "Title " + std::to_string(record) + " ends here")))
        << "row " << row;
    if (row > 1) {
      EXPECT_TRUE(sig_article_colours(s, row)) << "row " << row;
    }
  }
  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse));
}

// The box row as the terminal shows it from column 5, and how the program drew its frame.
struct DrawnBox {
  std::string top_row;
  std::string output;
};

DrawnBox box_drawn(const std::vector<std::string>& config, bool answers, bool narrow = true) {
  RunDirectory dir;
  dir.copy_fixture("bbs0315.log");
  dir.write_config(config);
  SessionOptions options = options_for(dir, {"bbs0315.log"});
  options.answers_cursor_reports = answers;
  TerminalSession session(options);
  EXPECT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  session.type(U' ');
  if (narrow) {
    EXPECT_TRUE(text_at(session.screen(), 12, 5, " │ SIG:PROGRAM")) << shown(session.screen());
  }
  return {session.screen().row_text(11).substr(5), session.output()};
}

std::string lines(std::string_view glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += glyph;
  return out;
}

// The terminal tells how wide it draws a line glyph, asked with the first frame: here one
// column, so each of the box's double-cell line glyphs takes the line on into its second cell.
TEST(HeaderBox, UnbrokenOnATerminalThatDrawsLinesOneColumnWide) {
  const DrawnBox box = box_drawn({}, true);
  EXPECT_EQ(box.top_row.substr(0, box.top_row.find("┐") + 3), " ┌" + lines("─", 67) + "┐");
  EXPECT_NE(box.output.find("\x1b[6n"), std::string::npos) << "the question was asked";
  EXPECT_LT(box.output.find("\x1b[6n"), box.output.find("\x1b[2J")) << "before the first frame";
}

TEST(HeaderBox, ATerminalThatNeverAnswersKeepsABlankAfterEachGlyph) {
  const DrawnBox box = box_drawn({}, false);
  std::string dashed = " ┌";
  for (int i = 0; i < 33; ++i)
    dashed += " ─";
  dashed += " ┐";
  EXPECT_EQ(box.top_row.substr(0, dashed.size()), dashed);
}

TEST(HeaderBox, AmbiguousSettingForcesTheWidthWithoutAsking) {
  const DrawnBox narrow = box_drawn({"AMBIGUOUS=1"}, false);
  EXPECT_EQ(narrow.top_row.substr(0, narrow.top_row.find("┐") + 3), " ┌" + lines("─", 67) + "┐");
  EXPECT_EQ(narrow.output.find("\x1b[6n"), std::string::npos);
  // Two columns wide: the glyphs alone, each over its two cells (this emulator draws them
  // narrow, so only the bytes tell).
  const DrawnBox wide = box_drawn({"AMBIGUOUS=2"}, true, false);
  EXPECT_EQ(wide.output.find("\x1b[6n"), std::string::npos);
  EXPECT_NE(wide.output.find("┌" + lines("─", 33) + "┐"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::e2e
