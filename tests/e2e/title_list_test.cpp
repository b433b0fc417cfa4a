// The title list as the terminal shows it: every row of the worked example cell by cell, the
// colours of each kind of record, the placeholder line, characters of two cells.
#include <gtest/gtest.h>
#include <signal.h>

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

// A data line of 80 bytes carries a title of 45 bytes; 80 columns show 42 of them.
const std::string kWholeTitle = "A title that fills its data line to the end.Z";

std::string long_title_log() {
  return LogBuilder()
      .sig("PROGRAM")
      .record(kNarrowHeader, 301, "95/06/01", "10:00:00", "ABC1234", kWholeTitle, {"text"})
      .record(kNarrowHeader, 302, "95/06/01", "11:00:00", "ABC1234", "Short", {"text"})
      .bytes();
}

// The first 37 cells of a title-list row, before the title.
std::string before_title(const std::string& row) {
  return row.substr(0, 37);
}

const std::string kLongRow =
    title_line("PROGRAM", "  301", "95/06/01", "10", "ABC1234", kWholeTitle);

// A wider terminal gives the title list's title column the extra width, the bar with it;
// the banner, the key-help line and the other screens keep their 80 columns, nothing past.
TEST(TitleList, AWiderTerminalShowsTheWholeTitleAndNothingElsePastColumn79) {
  ASSERT_EQ(kWholeTitle.size(), 45u);
  RunDirectory dir;
  dir.write_config({"MARKS=OFF"});
  dir.write("LONG.LOG", long_title_log());
  TerminalSession session(options_for(dir, {"LONG.LOG"}, 25, 120));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();
  const auto expect_list = [&] {
    EXPECT_TRUE(banner_row(s, "LONG.LOG"));
    EXPECT_TRUE(text_at(s, 1, 0, before_title(kLongRow) + kWholeTitle)) << shown(s);
    EXPECT_TRUE(blank_from(s, 1, 82));
    EXPECT_TRUE(attr_over(s, 1, 0, 120, attr::kGreenReverse)) << "the bar, all the way";
    EXPECT_TRUE(text_at(s, 2, 37, "Short"));
    EXPECT_TRUE(blank_from(s, 2, 42));
    EXPECT_TRUE(text_at(s, 24, 0, texts::kKeyHelp));
    for (int row : {0, 3, 23, 24}) {
      EXPECT_TRUE(blank_from(s, row, 80)) << "row " << row;
      EXPECT_TRUE(attr_over(s, row, 80, 40, attr::kWhite)) << "row " << row;
    }
  };
  expect_list();

  session.press(Key::Enter);  // the viewer: its title row is wide
  ASSERT_TRUE(session.pump_until([](const Emulator& e) { return text_at(e, 2, 0, "text"); }))
      << shown(s);
  EXPECT_TRUE(text_at(s, 1, 0, before_title(kLongRow) + kWholeTitle));
  EXPECT_TRUE(attr_over(s, 1, 12, 108, attr::kGreenUnderline));
  session.press(Key::Enter);
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(s);
  expect_list();

  // The help covers the list: nothing of it shows past column 79.
  session.type(U'?');
  ASSERT_TRUE(session.pump_until([](const Emulator& e) { return blank_from(e, 1, 80); }))
      << shown(s);
  for (int row = 1; row < 24; ++row)
    EXPECT_TRUE(attr_over(s, row, 80, 40, attr::kWhite)) << "row " << row;
  session.press(Key::Escape);
  ASSERT_TRUE(session.pump_until([](const Emulator& e) { return text_at(e, 2, 37, "Short"); }))
      << shown(s);
  expect_list();

  // The bar on row 2, then the viewer: its page keeps nothing of the bar past column 79.
  session.press(Key::Down);
  EXPECT_TRUE(attr_over(s, 2, 0, 120, attr::kGreenReverse));
  session.press(Key::Enter);
  ASSERT_TRUE(session.pump_until([](const Emulator& e) { return text_at(e, 1, 37, "Short"); }))
      << shown(s);
  for (int row = 2; row < 25; ++row) {
    EXPECT_TRUE(blank_from(s, row, 80)) << "row " << row;
    EXPECT_TRUE(attr_over(s, row, 80, 40, attr::kWhite)) << "row " << row;
  }
}

TEST(TitleList, AResizeFrom80To120AndBackWidensTheTitleAndCutsItAgain) {
  RunDirectory dir;
  dir.write_config({"MARKS=OFF"});
  dir.write("LONG.LOG", long_title_log());
  TerminalSession session(options_for(dir, {"LONG.LOG"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();
  const auto expect_80 = [&] {
    EXPECT_TRUE(text_at(s, 1, 0, kLongRow)) << shown(s);
    EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse));
    EXPECT_TRUE(text_at(s, 24, 0, texts::kKeyHelp));
  };
  expect_80();

  session.resize(25, 120);
  EXPECT_TRUE(text_at(s, 1, 0, before_title(kLongRow) + kWholeTitle)) << shown(s);
  EXPECT_TRUE(blank_from(s, 1, 82));
  EXPECT_TRUE(attr_over(s, 1, 0, 120, attr::kGreenReverse));
  EXPECT_TRUE(sig_article_colours(s, 2));
  EXPECT_TRUE(text_at(s, 24, 0, texts::kKeyHelp));
  EXPECT_TRUE(blank_from(s, 24, 80));

  session.resize(25, 80);
  expect_80();
  session.press(Key::Down);  // the list works on at its old width
  EXPECT_TRUE(sig_article_colours(s, 1));
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kGreenReverse));
}

// Where even the wider column is too narrow for a Japanese title, it ends at a whole
// character: one that would straddle its last cell gives way to a blank.
TEST(TitleList, AJapaneseTitleTooLongForTheWiderColumnEndsAtAWholeCharacter) {
  std::string title = "X";  // X and 22 times 漢: 45 bytes
  std::string shown_part = "X";
  for (int i = 0; i < 22; ++i) {
    title += "\x8A\xBF";
    if (i < 21) shown_part += "漢";
  }
  for (int columns : {81, 82}) {
    SCOPED_TRACE(columns);
    RunDirectory dir;
    dir.write_config({"MARKS=OFF"});
    dir.write("JP.LOG", LogBuilder()
                            .sig("PROGRAM")
                            .record(kNarrowHeader, 1, "95/06/01", "10:00:00", "ABC1234", title)
                            .bytes());
    TerminalSession session(options_for(dir, {"JP.LOG"}, 25, columns));
    ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
    const Emulator& s = session.screen();
    EXPECT_TRUE(text_at(s, 1, 37, shown_part)) << shown(s);
    EXPECT_TRUE(blank_from(s, 1, 37 + 43));
    EXPECT_TRUE(attr_over(s, 1, 0, columns, attr::kGreenReverse));
  }
}

}  // namespace
}  // namespace tavrin::e2e
