// What the program needs of its terminal, and what it says when it has none: output into a
// file, input from /dev/null, TERM=dumb, and a terminal that reports no size.
#include <gtest/gtest.h>

#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

// Starts the program under terminals it must refuse and under odd ones it must accept, and checks
// the exit status, the text on the emulated screen and the raw output. The refusals end by
// themselves, so those tests wait for the exit before they look; the accepted cases keep running
// and are pumped until a known screen appears. Redirections need a shell in between, while the
// TERM and size cases start the program directly through the session options.
constexpr std::string_view kNotATerminal =
    "TAVRIN >> standard input and output must be a terminal.";

// The program started by a shell on the terminal with a redirection.
SessionOptions through_shell(const RunDirectory& dir, const std::string& command) {
  // The shell takes the place of the program, so the arguments become its own: -c and one command
  // line, in which ./tavrin is named relative to the run directory.
  SessionOptions options = options_for(dir, {"-c", command});
  options.program = "/bin/sh";
  return options;
}

struct Redirection {
  const char* name;
  const char* command;
};

class NotATerminal : public ::testing::TestWithParam<Redirection> {};

TEST_P(NotATerminal, SaysTheRealReasonOnStandardError) {
  RunDirectory dir;
  dir.copy_fixture("bbs0315.log");
  TerminalSession session(through_shell(dir, GetParam().command));
  // The shell passes on the status of its last command, so the 1 expected below is the program's
  // own, even behind the pipe from echo.
  const ExitStatus status = session.wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  // None of the commands redirects standard error, so the message reaches the terminal even when
  // standard output goes to a file.
  EXPECT_TRUE(text_at(session.screen(), 0, 0, kNotATerminal)) << shown(session.screen());
  EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << "the screen was drawn";
  // Only the output_to_a_file case creates this file; it must stay empty, which shows that the
  // message did not go to standard output.
  if (dir.exists("out")) {
    EXPECT_EQ(testing::read_file(dir.file("out")), "");
  }
  EXPECT_FALSE(dir.work_file_exists("@TAVRIN@.SIG")) << "the log was read";
}

INSTANTIATE_TEST_SUITE_P(
    Redirections, NotATerminal,
    ::testing::Values(Redirection{"output_to_a_file", "./tavrin bbs0315.log >out"},
                      Redirection{"input_from_dev_null", "./tavrin bbs0315.log </dev/null"},
                      Redirection{"input_from_a_pipe", "echo | ./tavrin bbs0315.log"}),
    [](const ::testing::TestParamInfo<Redirection>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(TerminalKind, UsageAndTheConfigurationMessageNeedNoTerminal) {
  RunDirectory dir;
  // All three standard streams are redirected, so the usage text can only be looked for in the err
  // file.
  TerminalSession session(through_shell(dir, "./tavrin >out 2>err </dev/null"));
  EXPECT_TRUE(session.wait_exit().exited);
  EXPECT_EQ(testing::read_file(dir.file("out")), "");
  EXPECT_NE(testing::read_file(dir.file("err")).find("Usage:"), std::string::npos);
}

TEST(TerminalKind, ADumbTerminalIsRefusedWithAClearMessage) {
  RunDirectory dir;
  dir.copy_fixture("bbs0315.log");
  SessionOptions options = options_for(dir, {"bbs0315.log"});
  options.environment = {"TERM=dumb"};
  TerminalSession session(options);
  const ExitStatus status = session.wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  EXPECT_TRUE(text_at(session.screen(), 0, 0, "TAVRIN >> TERM=dumb cannot move the cursor"))
      << shown(session.screen());
  EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << "the screen was drawn";
}

TEST(TerminalKind, AnUnsetTermIsTakenAsAnOrdinaryTerminal) {
  RunDirectory dir;
  dir.copy_fixture("bbs0315.log");
  SessionOptions options = options_for(dir, {"bbs0315.log"});
  // A bare name without '=', unlike TERM=dumb above, stands for a variable taken out of the
  // environment.
  options.environment = {"TERM"};
  TerminalSession session(options);
  EXPECT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
}

// A serial console reports 0 x 0: the program takes it as 80 x 24.
TEST(TerminalKind, ATerminalWithoutASizeIsTakenAs80By24) {
  RunDirectory dir;
  dir.copy_fixture("bbs0315.log");
  SessionOptions options = options_for(dir, {"bbs0315.log"}, 24, 80);
  options.reports_no_size = true;
  TerminalSession session(options);
  ASSERT_TRUE(session.pump_until([](const Emulator& s) {
    // Rows count from 0, so the key help on row 23 means 24 rows were assumed; with 25 it would be
    // on row 24.
    return static_cast<bool>(text_at(s, 23, 0, texts::kKeyHelp));
  })) << shown(session.screen());
  EXPECT_TRUE(banner_row(session.screen(), "BBS0315.LOG"));
}

}  // namespace
}  // namespace tavrin::e2e
