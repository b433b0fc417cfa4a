// An article far longer than a page and than the old program's 200 lines, as a user reads it:
// every line on the screen, / finding text past line 200, the position at the key-help row's
// right end; and the IBM extension characters as their own glyphs.
#include <gtest/gtest.h>

#include "harness/browse_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

// "line 0" to "line 449", line 300 "deep needle here"; a short record after it.
std::string long_log() {
  std::vector<std::string> text;
  for (int k = 0; k < 450; ++k)
    text.push_back(k == 300 ? "deep needle here" : "line " + std::to_string(k));
  LogBuilder log;
  log.sig("PROGRAM");
  log.record(kNarrowHeader, 1, "95/03/14", "21:05:33", "ABC1234", "long", text);
  log.record(kNarrowHeader, 2, "95/03/14", "21:06:00", "ABC1234", "after", {"next text"});
  return log.bytes();
}

// The title list of long_log(), without read marks: the screens of old.
class LongArticle : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write_config({"MARKS=OFF"});
    dir_.write("BBS.LOG", long_log());
    session_ = std::make_unique<TerminalSession>(options_for(dir_, {"bbs.log"}));
    ASSERT_TRUE(session_->pump_until(shows_title_list)) << shown(session_->screen());
  }

  RunDirectory dir_;
  std::unique_ptr<TerminalSession> session_;
};

TEST_F(LongArticle, EveryLineIsShownFoundAndItsPlaceSaid) {
  TerminalSession& session = *session_;
  const auto search = [&] {
    session.type(U'/');
    for (char32_t c : std::u32string_view(U"deep needle"))
      session.type(c);
    session.press(Key::Enter);
  };
  const auto press = [&](Key key, int times = 1) {
    return [&session, key, times] {
      for (int i = 0; i < times; ++i)
        session.press(key);
    };
  };
  struct Step {
    const char* what;
    std::function<void()> keys;
    const char* row2;  // what the first text row shows
    const char* position;
  };
  const Step steps[] = {
      {"the viewer opened", press(Key::Enter), "line 0", "1-22/450 4%"},
      {"a line down", press(Key::Down), "line 1", "2-23/450 5%"},
      {"thirteen pages on: past the 200th line", press(Key::Right, 13), "line 287",
       "288-309/450 68%"},
      {"/ finds the text in line 300", search, "deep needle here", "301-322/450 71%"},
      {"the last page", press(Key::Right, 6), "line 432", "END"},
      {"the record after, a page alone", press(Key::Right), "next text", "END"},
      {"back to the long one's first page", press(Key::Left), "line 0", "1-22/450 4%"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.keys();
    const Emulator& s = session.screen();
    ASSERT_TRUE(shows_viewer(s)) << shown(s);
    EXPECT_TRUE(text_at(s, 2, 0, step.row2)) << shown(s);
    EXPECT_TRUE(viewer_position(s, step.position)) << shown(s);
  }
  // Twenty pages on, the last line of all, and blank rows under it.
  press(Key::Right, 20)();
  EXPECT_TRUE(text_at(session.screen(), 11, 0, "line 449")) << shown(session.screen());
  EXPECT_TRUE(blank_from(session.screen(), 12));
}

// The first page of a record of 23 lines and more needs the room of the help's last entry; a
// record that ends on its first page keeps it.
TEST_F(LongArticle, TheHelpKeepsItsEntriesWhereThePositionFits) {
  TerminalSession& session = *session_;
  session.press(Key::Down);
  session.press(Key::Enter);
  const Emulator& s = session.screen();
  ASSERT_TRUE(shows_viewer(s)) << shown(s);
  EXPECT_TRUE(text_at(
      s, 24, 0, std::string(texts::kViewerHelp) + std::string(texts::kViewerHelpLast) + "  END"));
  session.press(Key::Left);
  EXPECT_TRUE(text_at(s, 24, 0, std::string(texts::kViewerHelp) + "        1-22/450 4%"))
      << shown(s);
}

// ⅰ ￤ ㈱ 纊 黑 and the rest of the IBM extensions (lead bytes 0xFA to 0xFC) as CP932 has
// them, not as 〓.
TEST(IbmExtensions, TheViewerAndTheTitleListShowTheirCharacters) {
  LogBuilder log;
  log.sig("PROGRAM");
  log.record(kNarrowHeader, 1, "95/03/14", "21:05:33", "ABC1234", "\xFA\x58\xFA\x5C",
             {"\xFA\x40\xFA\x55\xFA\x58\xFA\x5C\xFC\x4B", "\xFA\x4A\xFB\xFC"});
  RunDirectory dir;
  dir.write_config({"MARKS=OFF"});
  dir.write("BBS.LOG", log.bytes());
  TerminalSession session(options_for(dir, {"bbs.log"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  EXPECT_NE(session.screen().row_text(1).find("㈱纊"), std::string::npos)
      << shown(session.screen());
  session.press(Key::Enter);
  const Emulator& s = session.screen();
  ASSERT_TRUE(shows_viewer(s)) << shown(s);
  EXPECT_TRUE(text_at(s, 2, 0, "ⅰ￤㈱纊黑")) << shown(s);
  EXPECT_TRUE(text_at(s, 3, 0, "Ⅰ髙")) << shown(s);
  EXPECT_EQ(session.output().find("〓"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::e2e
