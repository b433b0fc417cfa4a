// One line scrolled in the viewer, and the list's bar moved past the page end: the terminal
// scrolls a band of rows in a region and gets only the row that came in, and shows the same
// screen cell by cell as a whole redraw would.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "harness/log_builder.hpp"
#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

struct Piece {
  std::string_view sjis;
  std::string_view utf8;
};
constexpr Piece kPieces[] = {
    // "本日は晴天なり。漢字とかなの行です。"
    {"\x96{\x93\xFA\x82\xCD\x90\xB0\x93V\x82\xC8\x82\xE8\x81"
     "B\x8A\xBF\x8E\x9A\x82\xC6\x82\xA9\x82\xC8\x82\xCC\x8Ds\x82\xC5\x82\xB7\x81"
     "B",
     "本日は晴天なり。漢字とかなの行です。"},
    // "☆お知らせ☆ → 詳しくは掲示板へ ※"
    {"\x81\x99\x82\xA8\x92m\x82\xE7\x82\xB9\x81\x99 \x81\xA8 \x8F\xDA\x82\xB5\x82\xAD\x82\xCD\x8C"
     "f\x8E\xA6\x94\xC2\x82\xD6 \x81\xA6",
     "☆お知らせ☆ → 詳しくは掲示板へ ※"},
    // "ﾊﾝｶｸ ｶﾀｶﾅ"
    {"\xCA\xDD\xB6\xB8 \xB6\xC0\xB6\xC5", "ﾊﾝｶｸ ｶﾀｶﾅ"},
    {"plain text of the article", "plain text of the article"},
};

constexpr int kArticleLines = 40;
constexpr int kRecords = 30;
constexpr int kFirstTextRow = 2;
constexpr int kLastTextRow = 23;

std::string article_line(int n, bool utf8) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d ", n);
  const Piece& piece = kPieces[n % 4];
  std::string line = number;
  line += utf8 ? piece.utf8 : piece.sjis;
  return line;
}

std::string title_of(int record) {
  if (record == 0) return "Long article";
  char text[32];
  std::snprintf(text, sizeof text, "Title %03d", record);
  return text;
}

std::string scrolling_log() {
  LogBuilder log;
  log.sig("PROGRAM");
  std::vector<std::string> text;
  for (int n = 0; n < kArticleLines; ++n)
    text.push_back(article_line(n, false));
  for (int i = 0; i < kRecords; ++i) {
    log.record(kNarrowHeader, 100 + i, "95/05/01", "09:00:00", "ABC1234", title_of(i),
               i == 0 ? text : std::vector<std::string>{"text of the article"});
  }
  return log.bytes();
}

// A scrolling region set, and reset before the bytes end.
bool scrolls_in_a_region(const std::string& bytes) {
  static const std::regex region(R"(\x1b\[\d+;\d+r\x1b\[\d*[ST]\x1b\[r)");
  static const std::regex any_region(R"(\x1b\[\d+;\d+r)");
  std::smatch last;
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), any_region);
       it != std::sregex_iterator(); ++it)
    last = *it;
  return std::regex_search(bytes, region) &&
         bytes.find("\x1b[r", static_cast<std::size_t>(last.position(0))) != std::string::npos;
}

class Scrolling : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("LONG.LOG", scrolling_log());
    session_ = std::make_unique<TerminalSession>(options_for(dir_, {"LONG.LOG"}));
    ASSERT_TRUE(session_->pump_until(shows_title_list)) << shown(session_->screen());
  }

  // What the program sent for one key.
  std::string answer_to(Key key) {
    const std::size_t before = session_->output().size();
    session_->press(key);
    return session_->output().substr(before);
  }

  const Emulator& screen() const { return session_->screen(); }

  RunDirectory dir_;
  std::unique_ptr<TerminalSession> session_;
};

// The text rows of the viewer, every cell white on black, from line `first` of the article.
::testing::AssertionResult viewer_text_from(const Emulator& s, int first) {
  for (int row = kFirstTextRow; row <= kLastTextRow; ++row) {
    const std::string line = article_line(first + row - kFirstTextRow, true);
    if (auto shown_text = text_at(s, row, 0, line); !shown_text) return shown_text;
    if (auto rest = blank_from(s, row, old_screen_cells(line)); !rest) return rest;
    if (auto colours = attr_over(s, row, 0, 80, attr::kWhite); !colours) return colours;
    if (auto black = explicit_colours_on_black(s, row); !black) return black;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(Scrolling, TheViewerScrollsOneLineDownAndUpInARegion) {
  session_->press(Key::Enter);
  const Emulator& s = screen();
  ASSERT_TRUE(viewer_text_from(s, 0)) << shown(s);
  const std::string title_row = s.row_text(1);
  const std::string help_row = s.row_text(24);

  const std::string down = answer_to(Key::Down);
  EXPECT_TRUE(viewer_text_from(s, 1)) << shown(s);
  EXPECT_TRUE(scrolls_in_a_region(down));
  // A row's worth of bytes, where the page would be about 1,500.
  EXPECT_LT(down.size(), 140u);

  const std::string up = answer_to(Key::Up);
  EXPECT_TRUE(viewer_text_from(s, 0)) << shown(s);
  EXPECT_TRUE(scrolls_in_a_region(up));
  EXPECT_LT(up.size(), 140u);

  EXPECT_EQ(s.row_text(1), title_row);
  EXPECT_EQ(s.row_text(24), help_row);
  EXPECT_TRUE(explicit_colours_on_black(s, 1));
  EXPECT_TRUE(explicit_colours_on_black(s, 24));
}

TEST_F(Scrolling, TheBarPastThePageEndScrollsTheListByOneLine) {
  session_->press(Key::Right);
  session_->press(Key::Left);  // the first page, the bar on its last row
  const std::string bytes = answer_to(Key::Down);
  const Emulator& s = screen();
  for (int row = 1; row <= 23; ++row) {
    const int record = row;  // the list moved up by one
    EXPECT_TRUE(text_at(s, row, 0,
                        texts::title_line("PROGRAM", std::to_string(100 + record), "95/05/01", "09",
                                          "ABC1234", title_of(record))))
        << "row " << row;
    if (row == 23) {
      EXPECT_TRUE(attr_over(s, row, 0, 80, attr::kGreenReverse)) << "the bar";
    } else {
      EXPECT_TRUE(sig_article_colours(s, row)) << "row " << row;
    }
  }
  EXPECT_TRUE(banner_row(s, "LONG.LOG"));
  EXPECT_TRUE(text_at(s, 24, 0, texts::kKeyHelp));
  EXPECT_TRUE(scrolls_in_a_region(bytes));
  EXPECT_LT(bytes.size(), 202u);
}

// After a run that scrolled, the shell gets the whole screen to scroll again.
TEST_F(Scrolling, TheRunEndsWithNoRegionSet) {
  session_->press(Key::Enter);
  session_->press(Key::Down);
  session_->press(Key::Enter);
  session_->press(Key::Escape);
  ASSERT_TRUE(session_->wait_exit().exited);
  ASSERT_TRUE(text_at(screen(), 1, 2, texts::kFarewell));
  session_->emulator().feed("\x1b[25;1H\n");
  EXPECT_TRUE(text_at(screen(), 0, 2, texts::kFarewell)) << shown(screen());
}

}  // namespace
}  // namespace tavrin::e2e
