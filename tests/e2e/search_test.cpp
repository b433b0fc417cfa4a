// Search and help as a user meets them: / with a Japanese handle typed at the terminal moving
// the bar across pages, n wrapping, a text that is nowhere, the viewer's search onto the next
// record with the match in reverse, and ? on each screen and back.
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

// 40 articles, two pages and more; the senders of records 5 and 30 are 山田 in the ID file
// (Shift-JIS), record 30 is titled Target, and record 31's text holds "needle".
class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    LogBuilder log;
    log.sig("PROGRAM");
    for (int i = 0; i < 40; ++i) {
      const std::string sender =
          (i == 5 || i == 30) ? "YAMADA01" : "SND" + std::to_string(10000 + i);
      const std::vector<std::string> text =
          i == 31 ? std::vector<std::string>{"first line", "a needle in the text"}
                  : std::vector<std::string>{"text of " + std::to_string(i)};
      log.record(kNarrowHeader, i + 1, "95/03/14", "21:05:33", sender,
                 i == 30 ? "Target" : "Title " + std::to_string(i), text);
    }
    dir_.write("BBS.LOG", log.bytes());
    dir_.write("BBS.ID", dos_lines({"YAMADA01 \x8E\x52\x93\x63"}));  // 山田
    session_ = std::make_unique<TerminalSession>(options_for(dir_, {"bbs.log"}));
    ASSERT_TRUE(session_->pump_until(shows_title_list)) << shown(session_->screen());
  }

  void type_text(std::u32string_view text) {
    for (char32_t c : text)
      session_->type(c);
  }
  // The row of the bar: its 80 cells in green reverse.
  int bar_row() const {
    for (int row = 1; row <= 23; ++row) {
      if (attr_over(screen(), row, 0, 80, attr::kGreenReverse)) return row;
    }
    return -1;
  }
  const Emulator& screen() const { return session_->screen(); }

  RunDirectory dir_;
  std::unique_ptr<TerminalSession> session_;
};

TEST_F(Search, AJapaneseHandleTypedAtTheTerminalMovesTheBarAcrossPagesAndNWraps) {
  session_->type(U'/');
  ASSERT_TRUE(text_at(screen(), 11, 12, "   検索する文字を入力してください。")) << shown(screen());
  type_text(U"山田");
  session_->press(Key::Enter);
  EXPECT_EQ(bar_row(), 6) << shown(screen());  // record 5, on the first page
  EXPECT_TRUE(text_at(screen(), 6, 28, "山田"));

  session_->type(U'n');
  // Record 30 is on another page: it becomes the first row.
  EXPECT_EQ(bar_row(), 1) << shown(screen());
  EXPECT_TRUE(text_at(screen(), 1, 12, "   31"));

  session_->type(U'n');  // around the end, back to record 5
  EXPECT_EQ(bar_row(), 1) << shown(screen());
  EXPECT_TRUE(text_at(screen(), 1, 12, "    6"));

  session_->type(U'N');  // backward: around the start to record 30
  EXPECT_TRUE(text_at(screen(), bar_row(), 12, "   31")) << shown(screen());
}

TEST_F(Search, ATextThatIsNowhereLeavesTheBarAndSaysSoUntilTheNextKey) {
  session_->press(Key::Down);
  session_->type(U'/');
  type_text(U"nowhere");
  session_->press(Key::Enter);
  EXPECT_EQ(bar_row(), 2);
  EXPECT_TRUE(text_at(screen(), 24, 0, " Not found: nowhere")) << shown(screen());
  session_->press(Key::Down);
  EXPECT_TRUE(text_at(screen(), 24, 0, texts::kKeyHelp));
  EXPECT_EQ(bar_row(), 3);
}

TEST_F(Search, TheViewerFindsTheTextInTheNextRecordAndShowsTheMatchInReverse) {
  // The bar to record 30 with the search, then its viewer.
  session_->type(U'/');
  type_text(U"target");
  session_->press(Key::Enter);
  session_->press(Key::Enter);
  ASSERT_TRUE(shows_viewer(screen())) << shown(screen());
  EXPECT_TRUE(text_at(screen(), 1, 37, "Target"));

  session_->type(U'/');
  type_text(U"NEEDLE");
  session_->press(Key::Enter);
  const Emulator& s = screen();
  EXPECT_TRUE(text_at(s, 1, 37, "Title 31")) << shown(s);  // the record on display changed
  EXPECT_TRUE(text_at(s, 2, 0, "a needle in the text"));   // the line found is the first row
  EXPECT_TRUE(attr_over(s, 2, 2, 6, attr::kWhiteReverseUnderline)) << "the match found";
  EXPECT_TRUE(attr_over(s, 2, 8, 12, attr::kWhite));

  session_->press(Key::Escape);
  ASSERT_TRUE(shows_title_list(s));
  EXPECT_TRUE(text_at(s, bar_row(), 12, "   32")) << "the bar on the record shown last";
}

TEST_F(Search, QuestionMarkShowsTheKeysOfEachScreenAndAnyKeyReturns) {
  session_->type(U'?');
  const Emulator& s = screen();
  EXPECT_TRUE(text_at(s, 1, 0, "  Tab                     list the SIGs of the log")) << shown(s);
  // The title list's keys take two pages; any key but the paging ones returns.
  EXPECT_TRUE(text_at(s, 24, 0, " [↓][→][PgDn][Space]:next page")) << shown(s);
  EXPECT_TRUE(text_at(s, 24, 70, " 1/2"));
  EXPECT_TRUE(attr_over(s, 24, 0, 80, attr::kCyanReverse));
  session_->type(U'x');
  EXPECT_TRUE(shows_title_list(s));
  EXPECT_TRUE(text_at(s, 1, 0, "PROGRAM    }    1"));

  session_->press(Key::Enter);
  session_->type(U'?');
  EXPECT_TRUE(text_at(s, 1, 0, "  Return, Esc, q          back to the title list")) << shown(s);
  EXPECT_TRUE(text_at(s, 24, 0, " Press any key to go back."));
  EXPECT_TRUE(attr_over(s, 24, 0, 80, attr::kYellowReverse));
  session_->type(U'x');
  EXPECT_TRUE(shows_viewer(s));
  EXPECT_TRUE(text_at(s, 2, 0, "text of 0"));

  session_->press(Key::Escape);
  session_->press(Key::Tab);
  session_->type(U'?');
  EXPECT_TRUE(text_at(s, 1, 0, "  Tab, Esc, q             back to the title list")) << shown(s);
  EXPECT_TRUE(attr_over(s, 24, 0, 80, attr::kMagentaReverse));
  session_->type(U'x');
  EXPECT_TRUE(shows_sig_list(s));
}

}  // namespace
}  // namespace tavrin::e2e
