// The article viewer as the terminal shows it: each record of the worked example and back to
// its row, stepping onto a telegram, and a log whose text holds escape sequences and control
// bytes.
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
using texts::title_line;

// One expected record: its row in the title list, which the viewer repeats as its heading, its one
// line of text, and the attribute its row takes while the bar is on it.
struct Shown {
  std::string title;
  std::string text;
  // The bar's colour follows the kind of record: green reverse for the two PROGRAM articles,
  // magenta reverse for the mail.
  std::uint8_t bar;
};

// The worked example's records (bbs0315.log with BBS.ID), their text and the bar on them.
const Shown kRecords[] = {
    {title_line("PROGRAM", "  123", "95/03/14", "21", "TARO", "Hello world"),
     "First line of the article.", attr::kGreenReverse},
    {title_line("** MAIL **", "   45", "95/03/15", "08", "XYZ9876", "Meeting"), "Text of the mail.",
     attr::kMagentaReverse},
    {title_line("PROGRAM", "  124", "95/03/16", "12", "TARO", "Second topic"), "Text.",
     attr::kGreenReverse},
};

// Each test starts with the program running on the example log and the title list already up, the
// bar on record 0. The two helpers check a whole screen, so a test only presses keys and names the
// record it expects.
class ViewerOnWorkedExample : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screens as the old program drew them, read marks and all.
    dir_.write_config({"MARKS=OFF"});
    dir_.copy_fixture("bbs0315.log");
    dir_.copy_fixture("BBS.ID");
    // The program starts here and not in the constructor, because the config and both fixture
    // files must be in the directory first.
    session_ = std::make_unique<TerminalSession>(options_for(dir_, {"bbs0315.log"}));
    // A fatal failure in SetUp keeps the test body from running, so no keys go to a program that
    // never showed its list.
    ASSERT_TRUE(session_->pump_until(shows_title_list)) << shown(session_->screen());
  }
  const Emulator& screen() const { return session_->screen(); }

  // The viewer on record r: its title row, its one line of text, blank rows, the help line.
  void expect_viewer_on(int r) {
    const Emulator& s = screen();
    // ASSERT leaves only this helper; the calling test goes on with its next key.
    ASSERT_TRUE(shows_viewer(s)) << shown(s);
    // The log is named in lower case on the command line, but the banner shows it in capitals.
    EXPECT_TRUE(banner_row(s, "BBS0315.LOG"));
    EXPECT_TRUE(viewer_title(s, kRecords[r].title));
    EXPECT_TRUE(text_at(s, 2, 0, kRecords[r].text));
    // The length serves as a column because the texts are plain ASCII: "Text." fills columns 0 to
    // 4, so the row must be blank from column 5.
    EXPECT_TRUE(blank_from(s, 2, static_cast<int>(kRecords[r].text.size())));
    EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kWhite));
    for (int row = 3; row <= 23; ++row)
      EXPECT_TRUE(blank_from(s, row)) << "row " << row;
    EXPECT_TRUE(viewer_help(s));
  }

  // The title list with the bar on record r.
  void expect_list_with_bar_on(int r) {
    const Emulator& s = screen();
    ASSERT_TRUE(shows_title_list(s)) << shown(s);
    EXPECT_TRUE(banner_row(s, "BBS0315.LOG"));
    // Row 0 is the banner, so record i stands on row i + 1.
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(text_at(s, i + 1, 0, kRecords[i].title));
    for (int row = 4; row <= 23; ++row)
      EXPECT_TRUE(blank_from(s, row)) << "row " << row;
    EXPECT_TRUE(attr_over(s, r + 1, 0, 80, kRecords[r].bar));
    // The bar's attribute covers all 80 columns of its row, so the colours of a record's kind can
    // be checked only on the other two rows. With r = 1 these are rows 1 and 3.
    if (r != 0) {
      EXPECT_TRUE(sig_article_colours(s, 1));
    }
    if (r != 1) {
      EXPECT_TRUE(mail_colours(s, 2));
    }
    if (r != 2) {
      EXPECT_TRUE(sig_article_colours(s, 3));
    }
  }

  // Declared before session_, so it is destroyed after it: the session ends while its directory
  // object still exists.
  RunDirectory dir_;
  std::unique_ptr<TerminalSession> session_;
};

TEST_F(ViewerOnWorkedExample, RetOnEachRecordAndRetBackWithTheBarOnIt) {
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    session_->press(Key::Enter);
    expect_viewer_on(r);
    session_->press(Key::Enter);
    expect_list_with_bar_on(r);
    // Moves the bar on for the next pass, which opens record r + 1. After the last pass it changes
    // nothing that is checked.
    session_->press(Key::Down);
  }
}

TEST_F(ViewerOnWorkedExample, StepsWithRightAndLeftAndEscReturnsTheRecordShownLast) {
  session_->press(Key::Enter);
  session_->press(Key::Right);
  expect_viewer_on(1);
  session_->press(Key::Right);
  expect_viewer_on(2);
  session_->press(Key::Right);  // the last record: nothing
  expect_viewer_on(2);
  session_->press(Key::Left);
  session_->press(Key::Left);
  session_->press(Key::Left);  // record 0: nothing
  expect_viewer_on(0);
  session_->press(Key::Right);
  session_->press(Key::Escape);
  // The viewer was opened on record 0 and left on record 1, so the bar must follow the steps made
  // in the viewer.
  expect_list_with_bar_on(1);
}

TEST(Viewer, SteppingOntoATelegramShowsItsBannerOnRows2To4) {
  RunDirectory dir;
  // The telegram stands between two articles so that it can be reached from both sides.
  dir.write("NEWS.LOG",
            LogBuilder()
                .sig("NEWS")
                .record(kNarrowHeader, 7, "95/04/01", "10:00:00", "AAA0001", "First", {"one"})
                .record(kTelegramHeader, 3, "95/04/02", "11:30:00", "BBB0002", "Call me")
                .record(kNarrowHeader, 8, "95/04/03", "12:00:00", "AAA0001", "Last", {"two"})
                .bytes());
  TerminalSession session(options_for(dir, {"NEWS.LOG"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();
  const std::string telegram = "@@ 電報 @@ }    3 04/02.11h BBB0002  Call me";
  // The first pass opens record 0 and steps right onto the telegram. The second starts there, with
  // the viewer still open, goes right to the last record and steps back left.
  for (Key step : {Key::Right, Key::Left}) {
    if (step == Key::Right) {
      session.press(Key::Enter);  // on the first record
    } else {
      session.press(Key::Right);  // on the last record
    }
    session.press(step);
    ASSERT_TRUE(shows_viewer(s)) << shown(s);
    EXPECT_TRUE(viewer_title(s, telegram));
    // The title is 44 columns wide, though its UTF-8 string has more bytes: each of the two kanji
    // takes two columns. A column taken from size() would be wrong here.
    EXPECT_TRUE(blank_from(s, 1, 44));
    // Of the banner's three rows only the last holds text; rows 2 and 3 stay blank.
    EXPECT_TRUE(blank_from(s, 2));
    EXPECT_TRUE(blank_from(s, 3));
    EXPECT_TRUE(text_at(s, 4, 0, texts::kTelegramBanner));
    for (int row = 5; row <= 23; ++row)
      EXPECT_TRUE(blank_from(s, row)) << "row " << row;
    EXPECT_TRUE(viewer_help(s));
  }
  session.press(Key::Enter);
  ASSERT_TRUE(shows_title_list(s)) << shown(s);
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kCyanReverse)) << "the bar on the telegram";
}

// Text recorded from the host is shown, never obeyed: each byte of a sequence takes its cell.
TEST(Viewer, EscapeSequencesAndControlBytesInTheTextShowAsGlyphs) {
  RunDirectory dir;
  dir.write("EVIL.LOG",
            LogBuilder()
                .sig("PROGRAM")
                .record(kNarrowHeader, 1, "95/06/01", "12:00:00", "EVL0001", "plain",
                        {"\x1b[2J erased?", "\x1b]0;OWNED\x07 title", "\x1b]2;OWNED\x1b\\ title",
                         "\x1b[?1049h alt", "\x07\x08\x0e\x0f\x7f\x9b end"})
                .record(kNarrowHeader, 2, "95/06/01", "12:00:00", "EVL0001", "next")
                .bytes());
  TerminalSession session(options_for(dir, {"EVIL.LOG"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  session.press(Key::Enter);
  const Emulator& s = session.screen();
  ASSERT_TRUE(shows_viewer(s)) << shown(s);

  EXPECT_TRUE(no_terminal_property_set(s));
  EXPECT_TRUE(banner_row(s, "EVIL.LOG")) << "the screen was erased";
  EXPECT_TRUE(
      viewer_title(s, title_line("PROGRAM", "    1", "95/06/01", "12", "EVL0001", "plain")));
  EXPECT_TRUE(narrow_glyph_at(s, 2, 0, U'\u241B'));
  EXPECT_TRUE(text_at(s, 2, 1, "[2J erased?"));
  EXPECT_TRUE(narrow_glyph_at(s, 3, 0, U'\u241B'));
  EXPECT_TRUE(text_at(s, 3, 1, "]0;OWNED"));
  EXPECT_TRUE(narrow_glyph_at(s, 3, 9, U'\u2407'));
  EXPECT_TRUE(text_at(s, 3, 10, " title"));
  EXPECT_TRUE(narrow_glyph_at(s, 4, 9, U'\u241B'));
  EXPECT_TRUE(text_at(s, 4, 10, "\\ title"));
  EXPECT_TRUE(text_at(s, 5, 1, "[?1049h alt"));
  const char32_t controls[] = {U'\u2407', U'\u2408', U'\u240E', U'\u240F', U'\u2421', U'\u2426'};
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(narrow_glyph_at(s, 6, i, controls[i]));
  EXPECT_TRUE(text_at(s, 6, 6, " end"));
  EXPECT_TRUE(blank_from(s, 6, 10));
  EXPECT_TRUE(blank_from(s, 7));
  EXPECT_TRUE(viewer_help(s));
  // The program itself never sends a title sequence or a bell, and takes the alternate screen
  // once, with its first frame.
  EXPECT_EQ(session.output().find("\x1b]"), std::string::npos);
  EXPECT_EQ(session.output().find('\x07'), std::string::npos);
  EXPECT_EQ(session.output().find("\x1b[?1049h"), session.output().rfind("\x1b[?1049h"));

  session.press(Key::Enter);
  session.press(Key::Escape);
  const ExitStatus status = session.wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_TRUE(no_terminal_property_set(s));
  EXPECT_FALSE(s.alternate_screen());
  EXPECT_TRUE(modes_equal(session.modes_before(), session.modes_now()));
}

}  // namespace
}  // namespace tavrin::e2e
