// What the screens tell about their keys: ? named at the banner's right end, the help listing
// only the keys that work in the run (the read marks' with the marks on, the mouse's with the
// mouse on), and the key-help line of one SIG's list saying that Esc goes back; the message
// of a terminal too small in the locale's language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

std::string two_sigs() {
  return LogBuilder()
      .sig("PROGRAM")
      .record(kNarrowHeader, 1, "95/04/01", "10:00:00", "AAA0001", "First", {"first"})
      .sig("GAMES")
      .record(kNarrowHeader, 2, "95/04/01", "11:00:00", "BBB0002", "Second", {"second"})
      .bytes();
}

// A run on the log of two SIGs (and what more is given), with more in its environment.
SessionOptions options_with(RunDirectory& dir, const std::vector<std::string>& environment,
                            const std::string& more_log = {}, int columns = 80) {
  dir.write("TWO.LOG", two_sigs() + more_log);
  SessionOptions options = options_for(dir, {"TWO.LOG"}, 25, columns);
  options.environment.insert(options.environment.end(), environment.begin(), environment.end());
  return options;
}

std::unique_ptr<TerminalSession> started(RunDirectory& dir, const std::vector<std::string>& config,
                                         const std::vector<std::string>& environment = {}) {
  dir.write_config(config);
  auto session = std::make_unique<TerminalSession>(options_with(dir, environment));
  EXPECT_TRUE(session->pump_until(shows_title_list)) << shown(session->screen());
  return session;
}

// Every page of the help of the screen shown, one row a line; the help closed again.
std::string help_text(TerminalSession& session) {
  const Emulator& s = session.screen();
  session.type(U'?');
  std::string text;
  for (int page = 0; page < 5; ++page) {
    for (int row = 1; row < s.rows() - 1; ++row)
      text += s.row_text(row) + "\n";
    const std::string footer = s.row_text(s.rows() - 1);
    const std::size_t slash = footer.rfind('/');
    if (slash == std::string::npos || footer[slash - 1] == footer[slash + 1]) break;
    session.press(Key::PageDown);
  }
  session.press(Key::Enter);
  return text;
}

bool lists(const std::string& help, const std::string& keys) {
  return help.find("\n  " + keys + " ") != std::string::npos;
}

TEST(HelpKeys, TheHelpListsTheReadMarksAndMouseKeysOnlyWhereTheyWork) {
  struct Case {
    std::vector<std::string> config;
    bool marks;
    bool mouse;
  };
  const Case cases[] = {
      {{}, true, false},
      {{"MARKS=OFF"}, false, false},
      {{"MOUSE=ON"}, true, true},
      {{"MARKS=OFF", "MOUSE=ON"}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.config));
    RunDirectory dir;
    auto session = started(dir, c.config);
    const std::string titles = help_text(*session);
    for (const char* key : {"X", "C", "J", "u"})
      EXPECT_EQ(lists(titles, key), c.marks) << key << "\n" << titles;
    for (const char* key : {"Wheel up", "Wheel down", "Click"})
      EXPECT_EQ(lists(titles, key), c.mouse) << key << "\n" << titles;
    EXPECT_TRUE(lists(titles, "T")) << "the other keys stay";

    session->press(Key::Enter);
    ASSERT_TRUE(shows_viewer(session->screen()));
    const std::string viewer = help_text(*session);
    for (const char* key : {"X", "u"})
      EXPECT_EQ(lists(viewer, key), c.marks) << key << "\n" << viewer;
    EXPECT_TRUE(lists(viewer, "Space")) << viewer;
    session->press(Key::Escape);
    ASSERT_TRUE(session->pump_until(shows_title_list));

    session->press(Key::Tab);
    ASSERT_TRUE(shows_sig_list(session->screen()));
    const std::string sigs = help_text(*session);
    EXPECT_EQ(lists(sigs, "Click"), c.mouse) << sigs;
    EXPECT_TRUE(lists(sigs, "U")) << sigs;
    session->press(Key::Escape);
    ASSERT_TRUE(session->pump_until(shows_title_list));
    session->press(Key::Escape);
    EXPECT_TRUE(session->wait_exit().exited);
  }
}

TEST(HelpKeys, TheBannerNamesTheHelpKeyInTheHelpsLanguageOnEveryScreen) {
  struct Case {
    std::vector<std::string> environment;
    const char* key;
  };
  const Case cases[] = {
      {{}, "?:help"},
      {{"LC_MESSAGES=ja_JP.UTF-8"}, "?:ﾍﾙﾌﾟ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    RunDirectory dir;
    auto session = started(dir, {}, c.environment);
    const Emulator& s = session->screen();
    EXPECT_TRUE(text_at(s, 0, 73, std::string(c.key) + " ")) << shown(s);
    EXPECT_TRUE(attr_over(s, 0, 73, 7, attr::kCyanReverse));
    session->press(Key::Enter);
    ASSERT_TRUE(shows_viewer(s)) << shown(s);
    EXPECT_TRUE(text_at(s, 0, 73, c.key)) << shown(s);
    session->press(Key::Escape);
    session->press(Key::Tab);
    ASSERT_TRUE(shows_sig_list(s)) << shown(s);
    EXPECT_TRUE(text_at(s, 0, 73, c.key)) << shown(s);
    // One SIG's list: the SIG named after the title, the help's key still at the end.
    session->type(U'L');
    ASSERT_TRUE(session->pump_until(shows_title_list)) << shown(s);
    EXPECT_TRUE(text_at(s, 0, 52, "SIG:PROGRAM ")) << shown(s);
    EXPECT_TRUE(text_at(s, 0, 73, c.key)) << shown(s);
    session->press(Key::Escape);
    session->press(Key::Escape);
    EXPECT_TRUE(session->wait_exit().exited);
  }
}

TEST(HelpKeys, TheKeyHelpLineOfOneSigsListSaysEscGoesBack) {
  RunDirectory dir;
  auto session = started(dir, {});
  const Emulator& s = session->screen();
  EXPECT_TRUE(text_at(s, 24, 0, " [RET]:読む/[ESC]:終了/")) << shown(s);
  session->press(Key::Tab);
  ASSERT_TRUE(shows_sig_list(s));
  session->type(U'L');
  ASSERT_TRUE(session->pump_until(shows_title_list)) << shown(s);
  EXPECT_TRUE(text_at(s, 24, 0, texts::kOneSigKeyHelp)) << shown(s);
  EXPECT_TRUE(attr_over(s, 24, 0, 80, attr::kCyanReverse));
  session->press(Key::Escape);
  ASSERT_TRUE(session->pump_until(shows_title_list));
  EXPECT_TRUE(text_at(s, 24, 0, " [RET]:読む/[ESC]:終了/")) << "every record again";
  session->press(Key::Escape);
  EXPECT_TRUE(session->wait_exit().exited);
}

// The message of a terminal too small, at start (on standard error) and after a size change
// (alone on the terminal), in the language of the help.
TEST(Language, TheTooSmallMessageFollowsTheLocalesLanguage) {
  struct Case {
    std::vector<std::string> environment;
    std::string message;
  };
  const Case cases[] = {
      {{}, std::string(texts::kTooSmall)},
      {{"LC_MESSAGES=ja_JP.UTF-8"}, "TAVRIN >> 80桁・8行以上の端末が必要です。"},
      {{"LC_ALL=ja_JP.UTF-8"}, "TAVRIN >> 80桁・8行以上の端末が必要です。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    {
      RunDirectory dir;
      TerminalSession session(options_with(dir, c.environment, {}, 60));
      const ExitStatus status = session.wait_exit();
      EXPECT_TRUE(status.exited);
      EXPECT_EQ(status.code, 1);
      EXPECT_NE(session.output().find(c.message), std::string::npos) << session.output();
    }
    RunDirectory dir;
    auto session = started(dir, {}, c.environment);
    session->resize(25, 70);
    EXPECT_TRUE(text_at(session->screen(), 0, 0, c.message)) << shown(session->screen());
    session->resize(25, 80);
    ASSERT_TRUE(session->pump_until(shows_title_list));
    session->press(Key::Escape);
    EXPECT_TRUE(session->wait_exit().exited);
  }
}

// What the program says on standard error of its own (a line of the configuration it cannot
// use, say), in the language of the help; the file's name and line stand as they are.
TEST(Language, MessagesOnStandardErrorFollowTheLocalesLanguage) {
  struct Case {
    std::vector<std::string> environment;
    std::string said;
  };
  const Case cases[] = {
      {{}, "tavrin.cfg:1: no setting of that name; ignored"},
      {{"LC_MESSAGES=ja_JP.UTF-8"}, "tavrin.cfg:1: この名前の設定はありません。読み飛ばします"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    RunDirectory dir;
    auto session = started(dir, {"NO_SUCH_SETTING=1"}, c.environment);
    EXPECT_NE(session->output().find(c.said), std::string::npos) << session->output();
    session->press(Key::Escape);
    EXPECT_TRUE(session->wait_exit().exited);
  }
}

// The notices on the key-help line, in the language of the help.
TEST(Language, TheNoticesFollowTheLocalesLanguage) {
  struct Case {
    std::vector<std::string> environment;
    std::string not_found;
    std::string no_records;
  };
  const Case cases[] = {
      {{}, " Not found: zzz", " EMPTY has no records."},
      {{"LC_MESSAGES=ja_JP.UTF-8"}, " 見つかりません: zzz", " EMPTY の記事はありません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.not_found);
    RunDirectory dir;
    TerminalSession session(options_with(dir, c.environment, LogBuilder().sig("EMPTY").bytes()));
    ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
    const Emulator& s = session.screen();
    session.type(U'/');
    for (char32_t z : std::u32string(U"zzz"))
      session.type(z);
    session.press(Key::Enter);
    EXPECT_TRUE(text_at(s, 24, 0, c.not_found)) << shown(s);
    session.press(Key::Tab);
    ASSERT_TRUE(shows_sig_list(s));
    session.press(Key::Down);
    session.press(Key::Down);
    session.type(U'L');
    EXPECT_TRUE(text_at(s, 24, 0, c.no_records)) << shown(s);
    session.press(Key::Tab);
    ASSERT_TRUE(session.pump_until(shows_title_list));
    session.press(Key::Escape);
    EXPECT_TRUE(session.wait_exit().exited);
  }
}

}  // namespace
}  // namespace tavrin::e2e
