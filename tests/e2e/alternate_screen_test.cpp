// The program draws on the terminal's alternate screen: the shell's screen is kept, comes back
// after the run with the farewell written on it, and a child has the normal screen. With
// ALTSCREEN=OFF the program has the terminal's one screen, as of old.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "harness/hostile_checks.hpp"
#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/stand_ins.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

constexpr std::string_view kShellLine = "$ the shell's own line";

// The program started by a shell that wrote a line first, as a prompt and its command stand.
SessionOptions after_a_shell_line(const RunDirectory& dir) {
  SessionOptions options = options_for(dir, {});
  options.arguments = {"-c", "printf '%s\\r\\n' \"$1\"; shift; exec \"$0\" \"$@\"", dir.program(),
                       std::string(kShellLine), "bbs0315.log"};
  options.program = "/bin/sh";
  return options;
}

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

struct ScreenCase {
  const char* name;
  std::vector<std::string> config;
  bool alternate;
};

std::ostream& operator<<(std::ostream& out, const ScreenCase& c) {
  return out << c.name;
}

class Screens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(Screens, TheShellsScreenComesBackWithTheFarewellOnlyOnTheAlternateOne) {
  const ScreenCase& c = GetParam();
  RunDirectory dir;
  dir.copy_fixture("bbs0315.log");
  dir.copy_fixture("BBS.ID");
  dir.write_config(c.config);
  TerminalSession session(after_a_shell_line(dir));
  const Emulator& s = session.screen();
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(s);
  EXPECT_EQ(s.alternate_screen(), c.alternate);
  EXPECT_TRUE(banner_row(s, "BBS0315.LOG"));

  session.press(Emulator::Key::Escape);
  const ExitStatus status = session.wait_exit();
  EXPECT_TRUE(status.exited && status.code == 0);
  EXPECT_FALSE(s.alternate_screen());
  EXPECT_EQ(count_of(session.output(), "\x1b[?1049h"), c.alternate ? 1u : 0u);
  EXPECT_TRUE(s.cursor_visible());
  if (c.alternate) {
    // The shell's line where it was, the farewell's rows below it as they stood on the screen.
    EXPECT_TRUE(text_at(s, 0, 0, kShellLine)) << shown(s);
    EXPECT_TRUE(blank_from(s, 1));
    EXPECT_TRUE(text_at(s, 2, 2, texts::kFarewell)) << shown(s);
    EXPECT_TRUE(blank_from(s, 3));
    EXPECT_EQ(s.cursor().row, 4);
  } else {
    // The one screen was cleared for the program; the farewell stands on it.
    EXPECT_TRUE(blank_from(s, 0)) << shown(s);
    EXPECT_TRUE(text_at(s, 1, 2, texts::kFarewell)) << shown(s);
    EXPECT_EQ(s.cursor().row, 3);
  }
  EXPECT_EQ(s.cursor().column, 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, Screens,
                         ::testing::Values(ScreenCase{"default", {}, true},
                                           ScreenCase{"on", {"ALTSCREEN=ON"}, true},
                                           ScreenCase{"off", {"ALTSCREEN=OFF"}, false}),
                         [](const ::testing::TestParamInfo<ScreenCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// The editor runs on the normal screen; the program takes its own again after it.
TEST(AlternateScreen, AChildHasTheNormalScreen) {
  WriterRun run;
  run.stand_ins.add(kEditorStandIn, kNoteSignals);
  ASSERT_TRUE(run.start({"HANDLE TARO"}));
  const Emulator& s = run.screen();
  EXPECT_TRUE(s.alternate_screen());
  run.session->type(U'R');
  ASSERT_TRUE(run.stand_ins.wait_runs(kEditorStandIn, 1));
  run.session->pump();
  EXPECT_FALSE(s.alternate_screen());
  run.stand_ins.release(kEditorStandIn);
  ASSERT_TRUE(answered_take_back(*run.session, title_list_back)) << shown(s);
  EXPECT_TRUE(s.alternate_screen());
  EXPECT_TRUE(banner_row(s, "BBS0315.LOG"));
  EXPECT_TRUE(run.leave());
}

}  // namespace
}  // namespace tavrin::e2e
