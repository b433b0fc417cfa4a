// The title list as the terminal shows it: every row of the worked example cell by cell, the
// colours of each kind of record, the placeholder line, characters of two cells.
#include <gtest/gtest.h>
#include <signal.h>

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

// The three records of the worked example log (bbs0315.log with BBS.ID).
const std::string kRow1 = title_line("PROGRAM", "  123", "95/03/14", "21", "TARO", "Hello world");
const std::string kRow2 = title_line("** MAIL **", "   45", "95/03/15", "08", "XYZ9876", "Meeting");
const std::string kRow3 = title_line("PROGRAM", "  124", "95/03/16", "12", "TARO", "Second topic");

class WorkedExample : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.copy_fixture("bbs0315.log");
    dir_.copy_fixture("BBS.ID");
    session_ = std::make_unique<TerminalSession>(options_for(dir_, {"bbs0315.log"}));
    ASSERT_TRUE(session_->pump_until(shows_title_list)) << shown(session_->screen());
  }
  const Emulator& screen() const { return session_->screen(); }

  RunDirectory dir_;
  std::unique_ptr<TerminalSession> session_;
};

TEST_F(WorkedExample, ListsEveryRecordCellByCellInTheColoursOfItsKind) {
  const Emulator& s = screen();
  EXPECT_TRUE(banner_row(s, "BBS0315.LOG"));
  EXPECT_TRUE(text_at(s, 1, 0, kRow1));
  EXPECT_TRUE(text_at(s, 2, 0, kRow2));
  EXPECT_TRUE(text_at(s, 3, 0, kRow3));
  for (int row = 4; row <= 23; ++row)
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;
  EXPECT_TRUE(text_at(s, 24, 0, texts::kKeyHelp));

  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse)) << "the bar on a SIG article";
  EXPECT_TRUE(mail_colours(s, 2));
  EXPECT_TRUE(sig_article_colours(s, 3));
  EXPECT_TRUE(attr_over(s, 24, 0, 80, attr::kCyanReverse));
  EXPECT_FALSE(s.cursor_visible());
}

TEST_F(WorkedExample, DownMovesTheBarAndGivesTheRowItsColoursBack) {
  const std::size_t before = session_->output().size();
  session_->press(Key::Down);
  const Emulator& s = screen();
  EXPECT_TRUE(sig_article_colours(s, 1));
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kMagentaReverse)) << "the bar on a mail";
  EXPECT_TRUE(sig_article_colours(s, 3));
  EXPECT_TRUE(text_at(s, 1, 0, kRow1));
  EXPECT_TRUE(text_at(s, 2, 0, kRow2));
  // Moving the bar recolours two rows: a frame of a few hundred bytes, not a screen.
  EXPECT_LT(session_->output().size() - before, 1200u);

  session_->press(Key::Down);
  EXPECT_TRUE(mail_colours(s, 2));
  EXPECT_TRUE(attr_over(s, 3, 0, 80, attr::kGreenReverse));
  session_->press(Key::Down);  // on the last record: nothing
  EXPECT_TRUE(attr_over(s, 3, 0, 80, attr::kGreenReverse));
  EXPECT_TRUE(mail_colours(s, 2));
  session_->press(Key::Up);
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kMagentaReverse));
  EXPECT_TRUE(sig_article_colours(s, 3));
}

// DOWNs typed while the program was busy with the one before are acted on, as far as the
// last record.
TEST_F(WorkedExample, DownsTypedAheadAreActedOn) {
  session_->send_raw("\x1b[B\x1b[B\x1b[B");
  const Emulator& s = screen();
  EXPECT_TRUE(attr_over(s, 3, 0, 80, attr::kGreenReverse)) << shown(s);
  EXPECT_TRUE(sig_article_colours(s, 1));
  EXPECT_TRUE(mail_colours(s, 2));
}

TEST_F(WorkedExample, TheWholeScreenComesBackAfterSigwinch) {
  // As if something had scribbled over the terminal: clear what it shows.
  session_->emulator().feed("\x1b[H\x1b[2J");
  ASSERT_TRUE(blank_from(screen(), 0));
  session_->process().send_signal(SIGWINCH);
  session_->pump(milliseconds(150), true);
  const Emulator& s = screen();
  EXPECT_TRUE(banner_row(s, "BBS0315.LOG"));
  EXPECT_TRUE(text_at(s, 1, 0, kRow1));
  EXPECT_TRUE(text_at(s, 3, 0, kRow3));
  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse));
  EXPECT_TRUE(mail_colours(s, 2));
  EXPECT_TRUE(text_at(s, 24, 0, texts::kKeyHelp));
}

// A telegram, its green row and its cyan bar, and the TELEG=NO setting that leaves it out.
TEST(TitleList, TelegramRowsAreGreenWithACyanBarAndTelegNoLeavesThemOut) {
  const std::string log =
      LogBuilder()
          .sig("NEWS")
          .record(kNarrowHeader, 7, "95/04/01", "10:00:00", "AAA0001", "First")
          .record(kTelegramHeader, 3, "95/04/02", "11:30:00", "BBB0002", "Call me")
          .bytes();
  const std::string telegram = "@@ 電報 @@ }    3 04/02.11h BBB0002  Call me";
  {
    RunDirectory dir;
    dir.write("NEWS.LOG", log);
    TerminalSession session(options_for(dir, {"NEWS.LOG"}));
    ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
    const Emulator& s = session.screen();
    EXPECT_TRUE(text_at(s, 2, 0, telegram));
    EXPECT_TRUE(blank_from(s, 2, 44));
    EXPECT_TRUE(telegram_colours(s, 2));
    session.press(Key::Down);
    EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kCyanReverse)) << "the bar on a telegram";
    EXPECT_TRUE(sig_article_colours(s, 1));
  }
  {
    RunDirectory dir;
    dir.write("NEWS.LOG", log);
    dir.write_config({"TELEG=NO"});
    TerminalSession session(options_for(dir, {"NEWS.LOG"}));
    ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
    EXPECT_TRUE(text_at(session.screen(), 1, 0, "NEWS       }    7 04/01.10h AAA0001  First"));
    EXPECT_TRUE(blank_from(session.screen(), 2)) << "the telegram is listed under TELEG=NO";
  }
}

TEST(TitleList, ALogOfSigHeadersOnlyShowsThePlaceholderUnderTheCyanBar) {
  RunDirectory dir;
  dir.write("ONLY.LOG", LogBuilder().sig("PROGRAM").sig("CHAT").line("some text").bytes());
  TerminalSession session(options_for(dir, {"ONLY.LOG"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();
  EXPECT_TRUE(text_at(s, 1, 0, texts::kPlaceholderLine));
  EXPECT_TRUE(blank_from(s, 1, 65));
  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kCyanReverse));
  for (int row = 2; row <= 23; ++row)
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;
}

// Kanji and kana take two cells, half-width katakana one, and the characters that terminals
// may draw one or two columns wide (here ☆ and →) still cover exactly two: nothing after
// them moves.
TEST(TitleList, DoubleByteCharactersCoverTwoCellsAndNothingDrifts) {
  RunDirectory dir;
  // SIG 日本語, title ☆漢字ｶﾅ→end, handle ﾀﾛｳ
  dir.write("JP.LOG", LogBuilder()
                          .sig("\x93\xFA\x96{\x8C\xEA")
                          .record(kNarrowHeader, 200, "95/04/01", "10:00:00", "JPN0001",
                                  "\x81\x99\x8A\xBF\x8E\x9A\xB6\xC5\x81\xA8"
                                  "end")
                          .record(kNarrowHeader, 201, "95/04/01", "11:00:00", "JPN0001", "next")
                          .bytes());
  dir.write("JP.ID", "JPN0001 \xC0\xDB\xB3\r\n");
  TerminalSession session(options_for(dir, {"JP.LOG"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();
  EXPECT_TRUE(text_at(s, 1, 0, "日本語     }  200 04/01.10h ﾀﾛｳ      ☆漢字ｶﾅ→end"));
  EXPECT_TRUE(text_at(s, 1, 47, "end"));
  EXPECT_TRUE(blank_from(s, 1, 50));
  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse));
  EXPECT_TRUE(text_at(s, 2, 0, "日本語     }  201 04/01.11h ﾀﾛｳ      next"));
  EXPECT_TRUE(sig_article_colours(s, 2));
}

// The screen stays 80 columns wide in a wider terminal: nothing, not even the reverse of the
// banner or the bar, spills past column 79.
TEST(TitleList, AWiderTerminalShowsNothingRightOfColumn79) {
  RunDirectory dir;
  dir.copy_fixture("bbs0315.log");
  dir.copy_fixture("BBS.ID");
  TerminalSession session(options_for(dir, {"bbs0315.log"}, 25, 100));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  session.press(Key::Down);
  const Emulator& s = session.screen();
  EXPECT_TRUE(banner_row(s, "BBS0315.LOG"));
  EXPECT_TRUE(text_at(s, 2, 0, kRow2));
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kMagentaReverse));
  for (int row = 0; row < 25; ++row) {
    EXPECT_TRUE(blank_from(s, row, 80)) << "row " << row;
    EXPECT_TRUE(attr_over(s, row, 80, 20, attr::kWhite)) << "row " << row;
  }
}

}  // namespace
}  // namespace tavrin::e2e
