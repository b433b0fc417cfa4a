// The window changes size under the program: the screen is laid out for the new row count,
// the key-help line on the new last row and nothing over it; a terminal too small shows the
// message alone until it is large enough again.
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

std::string title_of(int record) {
  return "Title " + std::to_string(record);
}

std::string row_of(int record) {
  return texts::title_line("PROGRAM", std::to_string(100 + record), "95/05/01", "09", "ABC1234",
                           title_of(record));
}

std::string article_line(int record, int line) {
  return "article " + std::to_string(record) + " line " + std::to_string(line);
}

// Thirty records of 80 lines of text each.
std::string long_log() {
  LogBuilder log;
  log.sig("PROGRAM");
  for (int i = 0; i < 30; ++i) {
    std::vector<std::string> text;
    for (int k = 0; k < 80; ++k)
      text.push_back(article_line(i, k));
    log.record(kNarrowHeader, 100 + i, "95/05/01", "09:00:00", "ABC1234", title_of(i), text);
  }
  return log.bytes();
}

class Resize : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screens as the old program drew them, read marks and all.
    dir_.write_config({"MARKS=OFF"});
    dir_.write("LONG.LOG", long_log());
    session_ = std::make_unique<TerminalSession>(options_for(dir_, {"LONG.LOG"}));
    ASSERT_TRUE(session_->pump_until(shows_title_list)) << shown(session_->screen());
  }
  const Emulator& screen() const { return session_->screen(); }

  // The bar on record 22, on the last list row of a 25-row screen.
  void bar_to_last_row() {
    for (int i = 0; i < 22; ++i)
      session_->press(Key::Down);
    ASSERT_TRUE(attr_over(screen(), 23, 0, 80, attr::kGreenReverse)) << shown(screen());
  }

  // The title list on a screen of s.rows() rows, records from first on, the bar on barred.
  void expect_title_list(int first, int barred, int skip_from = -1, int skip_to = -1) {
    const Emulator& s = screen();
    const int last = s.rows() - 1;
    EXPECT_TRUE(banner_row(s, "LONG.LOG"));
    for (int row = 1; row < last; ++row) {
      if (row >= skip_from && row <= skip_to) continue;
      const int record = first + row - 1;
      EXPECT_TRUE(text_at(s, row, 0, row_of(record))) << "row " << row;
      if (record == barred) {
        EXPECT_TRUE(attr_over(s, row, 0, 80, attr::kGreenReverse)) << "row " << row;
      } else {
        EXPECT_TRUE(sig_article_colours(s, row)) << "row " << row;
      }
    }
    EXPECT_TRUE(text_at(s, last, 0, texts::kKeyHelp)) << shown(s);
    EXPECT_TRUE(attr_over(s, last, 0, 80, attr::kCyanReverse));
  }

  // The viewer on a record, line top on row 2.
  void expect_viewer(int record, int top) {
    const Emulator& s = screen();
    const int last = s.rows() - 1;
    EXPECT_TRUE(banner_row(s, "LONG.LOG"));
    EXPECT_TRUE(viewer_title(s, row_of(record)));
    for (int row = 2; row < last; ++row)
      EXPECT_TRUE(text_at(s, row, 0, article_line(record, top + row - 2))) << "row " << row;
    EXPECT_TRUE(viewer_help(s)) << shown(s);
  }

  RunDirectory dir_;
  std::unique_ptr<TerminalSession> session_;
};

TEST_F(Resize, TheTitleListFrom25To24RowsKeepsTheBarAndTheKeyHelpLine) {
  bar_to_last_row();
  session_->resize(24, 80);
  expect_title_list(1, 22);
  session_->press(Key::Down);  // the bar keys work on the new page
  expect_title_list(2, 23);
  session_->resize(25, 80);
  expect_title_list(2, 23);
}

TEST_F(Resize, TheViewerFrom25To24RowsKeepsItsLine) {
  session_->press(Key::Down);
  session_->press(Key::Enter);
  session_->press(Key::Right);
  expect_viewer(1, 22);
  session_->resize(24, 80);
  expect_viewer(1, 22);
  session_->press(Key::Right);  // a page is now 21 lines
  expect_viewer(1, 43);
  session_->press(Key::Enter);
  expect_title_list(0, 1);
}

TEST_F(Resize, UnderTheHeaderBoxTheBoxIsDrawnAgainOverTheWholeList) {
  bar_to_last_row();
  session_->type(U' ');
  session_->resize(24, 80);
  const Emulator& s = screen();
  // 24 / 2 - 1: the box stays on rows 11 to 14, over the list laid out for 24 rows.
  expect_title_list(1, 22, 11, 14);
  for (int row = 11; row <= 14; ++row) {
    EXPECT_TRUE(text_at(s, row, 0, row_of(row).substr(0, 5))) << "row " << row;
    EXPECT_TRUE(attr_over(s, row, 5, 72, attr::kWhiteReverse)) << "row " << row;
  }
  EXPECT_TRUE(text_at(s, 11, 5, " ┌─"));
  EXPECT_TRUE(text_at(s, 12, 5, " │ SIG:PROGRAM"));
  EXPECT_TRUE(text_at(s, 13, 5, " │ ID:ABC1234" + std::string(10, ' ') + "[ Title 22"));
  session_->type(U'x');
  expect_title_list(1, 22);

  session_->type(U' ');
  session_->resize(30, 80);  // a new middle: rows 14 to 17
  expect_title_list(1, 22, 14, 17);
  EXPECT_TRUE(text_at(s, 14, 5, " ┌─"));
  EXPECT_TRUE(text_at(s, 17, 5, " └─"));
  EXPECT_TRUE(attr_over(s, 14, 5, 72, attr::kWhiteReverse));
  session_->type(U'x');
  expect_title_list(1, 22);
}

TEST_F(Resize, TooSmallShowsTheMessageAndBackTo24RowsTheScreenWhole) {
  bar_to_last_row();
  session_->resize(20, 70);
  const Emulator& s = screen();
  EXPECT_TRUE(text_at(s, 0, 0, texts::kTooSmall)) << shown(s);
  EXPECT_TRUE(blank_from(s, 0, static_cast<int>(texts::kTooSmall.size())));
  for (int row = 1; row < 20; ++row)
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;
  session_->press(Key::Up);  // keys do nothing meanwhile
  EXPECT_TRUE(text_at(s, 0, 0, texts::kTooSmall)) << shown(s);
  session_->resize(24, 80);
  expect_title_list(1, 22);

  session_->press(Key::Enter);
  session_->resize(7, 80);
  EXPECT_TRUE(text_at(s, 0, 0, texts::kTooSmall)) << shown(s);
  session_->resize(24, 80);
  expect_viewer(22, 0);
  session_->press(Key::Escape);
  expect_title_list(1, 22);
}

}  // namespace
}  // namespace tavrin::e2e
