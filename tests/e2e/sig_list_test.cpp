// The SIG list screen from TAB: each SIG header line of the log once, the copy made by /,
// and the message when the work file has gone.
#include <gtest/gtest.h>

#include <filesystem>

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

// The title list's row for record 1, with the SIG taken from the header line above it and the time
// 10:00:00 cut to its hour.
const std::string kRecord1 =
    texts::title_line("PROGRAM", "    1", "95/04/01", "10", "ABC1234", "one");

// The log has four header lines but two distinct ones, in turn PROGRAM, GAMES, PROGRAM, GAMES, so
// a list that drops repeats (two rows) can be told from a copy that keeps them (four lines).
class SigList : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("SIGS.LOG",
               LogBuilder()
                   .sig("PROGRAM")
                   .record(kNarrowHeader, 1, "95/04/01", "10:00:00", "ABC1234", "one", {"text"})
                   .sig("GAMES")
                   .sig("PROGRAM")
                   .sig("GAMES")
                   .record(kNarrowHeader, 2, "95/04/01", "11:00:00", "ABC1234", "two", {"text"})
                   .bytes());
    // Built here because the log must be on disk before the program starts. As session_ is
    // declared after dir_, it is destroyed first, while the directory still exists.
    session_ = std::make_unique<TerminalSession>(options_for(dir_, {"SIGS.LOG"}));
    ASSERT_TRUE(session_->pump_until(shows_title_list)) << shown(session_->screen());
  }
  // The reference stays good across key presses, so a test can bind it once and read the current
  // screen through it.
  const Emulator& screen() const { return session_->screen(); }

  RunDirectory dir_;
  std::unique_ptr<TerminalSession> session_;
};

TEST_F(SigList, TabListsARepeatedSigHeaderLineOnce) {
  session_->press(Key::Tab);
  const Emulator& s = screen();
  ASSERT_TRUE(shows_sig_list(s)) << shown(s);
  EXPECT_TRUE(banner_row(s, "SIGS.LOG"));
  EXPECT_TRUE(text_at(s, 1, 0, "\";PROGRAM\""));
  // The entry with its quotes and semicolon fills columns 0 to 9, so the blank part starts at 10;
  // for GAMES it starts at 8.
  EXPECT_TRUE(blank_from(s, 1, 10));
  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse)) << "the bar";
  EXPECT_TRUE(text_at(s, 2, 0, "\";GAMES\""));
  EXPECT_TRUE(blank_from(s, 2, 8));
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kYellow));
  // With the repeats kept, rows 3 and 4 would be filled.
  for (int row = 3; row <= 23; ++row)
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;
  EXPECT_TRUE(attr_over(s, 24, 0, 80, attr::kMagentaReverse));

  session_->press(Key::Down);
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kGreenReverse));
  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kYellow));
  session_->press(Key::Down);  // the last entry: nothing
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kGreenReverse));

  session_->press(Key::Tab);
  ASSERT_TRUE(shows_title_list(s)) << shown(s);
  // The bar stood on GAMES when TAB was pressed, yet the title list comes back at record 1: TAB
  // leaves the list without choosing a SIG.
  EXPECT_TRUE(text_at(s, 1, 0, kRecord1));
  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse));
  EXPECT_TRUE(sig_article_colours(s, 2));
  for (int row = 3; row <= 23; ++row)
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;
}

TEST_F(SigList, SlashLeavesTheCopyBesideTheLog) {
  session_->press(Key::Tab);
  ASSERT_TRUE(shows_sig_list(screen())) << shown(screen());
  // A copy of the text, since screen() itself changes with the session; the key must leave no
  // visible trace.
  const std::string before = screen().dump();
  session_->type(U'/');
  EXPECT_EQ(screen().dump(), before);
  ASSERT_TRUE(dir_.exists("SIGS0000.dmy"));
  // Unlike the list on the screen, the copy holds the repeats too, in log order.
  const std::string lines = dos_lines({"\";PROGRAM\"", "\";GAMES\"", "\";PROGRAM\"", "\";GAMES\""});
  EXPECT_EQ(testing::read_file(dir_.file("SIGS0000.dmy")), lines);

  session_->press(Key::Escape);
  session_->press(Key::Escape);
  EXPECT_TRUE(session_->wait_exit().exited);
  EXPECT_FALSE(dir_.work_file_exists("@TAVRIN@.SIG"));
  EXPECT_FALSE(dir_.work_directory_left());
  ASSERT_TRUE(dir_.exists("SIGS0000.dmy")) << "the copy outlives the run";
  EXPECT_EQ(testing::read_file(dir_.file("SIGS0000.dmy")), lines);
}

TEST_F(SigList, AMissingWorkFileShowsTheMessageThenAnEmptyList) {
  // Without this check a wrong path would go unnoticed, as remove() does not fail on a file that
  // is absent.
  ASSERT_TRUE(dir_.work_file_exists("@TAVRIN@.SIG"));
  std::filesystem::remove(dir_.work_file("@TAVRIN@.SIG"));
  session_->press(Key::Tab);
  const Emulator& s = screen();
  EXPECT_TRUE(text_at(s, 5, 8, texts::kSigListMissing)) << shown(s);
  EXPECT_TRUE(attr_over(s, 5, 8, old_screen_cells(texts::kSigListMissing), attr::kRed));
  // The message stands alone: the banner in row 0 and the bottom row 24 are cleared as well.
  for (int row = 0; row <= 24; ++row) {
    if (row != 5) {
      EXPECT_TRUE(blank_from(s, row)) << "row " << row;
    }
  }

  session_->type(U'x');
  ASSERT_TRUE(shows_sig_list(s)) << shown(s);
  EXPECT_TRUE(banner_row(s, "SIGS.LOG"));
  for (int row = 1; row <= 23; ++row)
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;
  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse)) << "the bar on row 1";
  // With no entry under it, the bar has nowhere to go and Enter nothing to open, so these keys
  // must change neither the bar nor the screen.
  for (Key key : {Key::Down, Key::Right, Key::Enter}) {
    session_->press(key);
    EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse)) << "the bar on row 1";
    EXPECT_TRUE(shows_sig_list(s));
  }
  session_->type(U'E');
  session_->type(U'U');
  EXPECT_TRUE(shows_sig_list(s));

  // Losing the SIG work file must not cost the titles, which still come up.
  session_->press(Key::Tab);
  ASSERT_TRUE(shows_title_list(s)) << shown(s);
  EXPECT_TRUE(text_at(s, 1, 0, kRecord1));
}

// A log of 250 SIGs, far more than the 200 a SIG list of old showed, one record in its last:
// that SIG stands in the list, and L on it lists its record.
TEST(LongSigList, EveryDistinctSigHeaderLineIsListed) {
  RunDirectory dir;
  LogBuilder log;
  // The numbers 1000 to 1249 make 250 distinct names of equal length, and the record that follows
  // the loop belongs to SIG1249.
  for (int i = 0; i < 250; ++i)
    log.sig("SIG" + std::to_string(1000 + i));
  log.record(kNarrowHeader, 1, "95/04/01", "10:00:00", "ABC1234", "last", {"text"});
  dir.write("MANY.LOG", log.bytes());
  TerminalSession session(options_for(dir, {"MANY.LOG"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  session.press(Key::Tab);
  const Emulator& s = session.screen();
  ASSERT_TRUE(shows_sig_list(s)) << shown(s);
  // Gives the row, 1 to 23, where SIG1249 stands on the page now shown, or 24 when it is not
  // there.
  const auto last_entry_row = [&] {
    int row = 1;
    while (row < 24 && !text_at(s, row, 0, "\";SIG1249\""))
      ++row;
    return row;
  };
  // At 23 rows a page, 250 entries take 11 pages, the last holding 20. The limit of 20 presses
  // makes a list that lacks the entry fail at the check below instead of looping for ever.
  for (int page = 0; page < 20 && last_entry_row() == 24; ++page)
    session.press(Key::Right);
  const int row = last_entry_row();
  ASSERT_LT(row, 24) << shown(s);
  // Where the bar lands after paging is not assumed: it is moved down until it covers the entry,
  // because L acts on the SIG under the bar.
  for (int line = 0; line < 23 && !attr_over(s, row, 0, 80, attr::kGreenReverse); ++line)
    session.press(Key::Down);
  ASSERT_TRUE(attr_over(s, row, 0, 80, attr::kGreenReverse)) << shown(s);
  session.type(U'L');
  ASSERT_TRUE(shows_title_list(s)) << shown(s);
  EXPECT_TRUE(
      text_at(s, 1, 0, texts::title_line("SIG1249", "    1", "95/04/01", "10", "ABC1234", "last")))
      << shown(s);
}

}  // namespace
}  // namespace tavrin::e2e
