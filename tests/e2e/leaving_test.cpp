// Every way out of the title list gives the terminal back as the user had it: ESC with the
// farewell, stop signals, the end of the terminal's input, and a crash.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

// Starts the program in an emulated terminal on a fixture log, brings it to the title list, then
// ends it in one way per test and looks at what stays behind. SetUp leaves the run waiting for
// input. A test sends its key, signal or hang-up, calls wait_exit, and only then judges the exit
// status, the screen and the run directory. StopSignal and Crash derive from this fixture, so each
// signal gets a fresh run.
class Leaving : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.copy_fixture("bbs0315.log");
    dir_.copy_fixture("BBS.ID");
    session_ = std::make_unique<TerminalSession>(options_for(dir_, {"bbs0315.log"}));
    // The work file and the modes are looked at only once the list is drawn. A failed ASSERT in
    // SetUp keeps gtest from running the test body.
    ASSERT_TRUE(session_->pump_until(shows_title_list)) << shown(session_->screen());
    // The run is under way: the SIG list file exists and the terminal is in the program's
    // input mode, so "given back" below means something.
    ASSERT_TRUE(dir_.work_file_exists("@TAVRIN@.SIG"));
    const termios during = session_->modes_now();
    // The mask is nonzero if either flag is still set, so line buffering and echo must both be
    // off.
    ASSERT_EQ(during.c_lflag & (ICANON | ECHO), 0u)
        << "the title list waits without raw input: " << describe_modes(during);
  }

  ::testing::AssertionResult terminal_given_back() {
    const Emulator& s = session_->screen();
    if (!s.cursor_visible()) return ::testing::AssertionFailure() << "the cursor stays hidden";
    const Pen pen = s.pen();
    // Colour -1 and colour 7 both pass as plain text; any other colour, or one attribute left on,
    // would spill into what is written next.
    if (pen.reverse || pen.blink || pen.underline || (pen.colour != -1 && pen.colour != 7)) {
      return ::testing::AssertionFailure()
             << "text written next would have colour " << pen.colour
             << (pen.reverse ? " reverse" : "") << (pen.blink ? " blink" : "")
             << (pen.underline ? " underline" : "");
    }
    if (dir_.work_directory_left()) {
      return ::testing::AssertionFailure() << "the run's directory of work files is left";
    }
    // Compared with the modes saved before the run, not with fixed defaults.
    return modes_equal(session_->modes_before(), session_->modes_now());
  }

  // Declared before session_, so it is destroyed after it: the session goes first, then its
  // directory.
  RunDirectory dir_;
  std::unique_ptr<TerminalSession> session_;
};

TEST_F(Leaving, EscapeShowsTheFarewellAndLeavesTheCursorOnRow3) {
  session_->press(Key::Escape);
  ExitStatus status = session_->wait_exit();
  const Emulator& s = session_->screen();

  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_TRUE(blank_from(s, 0));
  EXPECT_TRUE(text_at(
      s, 1, 0, "  " + std::string(texts::kFarewell) + " " + std::string(texts::kNameAndVersion)));
  // The last two numbers are start column and width: the farewell fills 2 to 18, column 19 is the
  // space, the name fills 20 to 42, and the row is blank from 43.
  EXPECT_TRUE(attr_over(s, 1, 2, 17, attr::kYellowReverseBlink));
  EXPECT_TRUE(attr_over(s, 1, 20, 23, attr::kCyan));
  EXPECT_TRUE(blank_from(s, 1, 43));
  for (int row = 2; row < 25; ++row)
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;
  // Rows count from 0, so this is the fourth line, two below the farewell.
  EXPECT_EQ(s.cursor().row, 3);
  EXPECT_EQ(s.cursor().column, 0);
  EXPECT_TRUE(terminal_given_back());
  EXPECT_FALSE(dir_.work_file_exists("@TAVRIN@.SIG"));
  EXPECT_FALSE(s.alternate_screen());
}

class StopSignal : public Leaving, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignal, EndsTheRunWithStatus128PlusTheSignalAndGivesTheTerminalBack) {
  session_->process().send_signal(GetParam());
  ExitStatus status = session_->wait_exit();
  EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
  // SIGTERM is 15, so its run must exit with 143.
  EXPECT_EQ(status.code, 128 + GetParam());
  EXPECT_TRUE(terminal_given_back());
  EXPECT_FALSE(dir_.work_file_exists("@TAVRIN@.SIG"));
}

// Every signal whose default ends the process without a core file ends the run the same way.
INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM,
                                           SIGPIPE),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           // Gives names such as TERM; the result is null for an unknown signal
                           // number, so list only real ones.
                           return std::string(sigabbrev_np(param_info.param));
                         });

TEST_F(Leaving, HangUpEndsTheRunAndRemovesTheWorkFiles) {
  session_->process().hang_up();
  ExitStatus status = session_->wait_exit();
  EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
  // 128 + 1 = 129, as when SIGHUP is sent directly.
  EXPECT_EQ(status.code, 128 + SIGHUP) << "the terminal's SIGHUP is what ended the run";
  EXPECT_FALSE(dir_.work_file_exists("@TAVRIN@.SIG"));
}

class Crash : public Leaving, public ::testing::WithParamInterface<int> {};

TEST_P(Crash, GivesTheTerminalBackAndRemovesTheWorkFilesBeforeItDies) {
  session_->process().send_signal(GetParam());
  ExitStatus status = session_->wait_exit();
  EXPECT_FALSE(status.exited && status.code == 0) << "a crash that exits with status 0";
  // Unlike a stop signal, a crash must still end the process by the signal itself, so the parent
  // sees it.
  EXPECT_EQ(status.signal, GetParam());
  EXPECT_TRUE(terminal_given_back());
  EXPECT_FALSE(dir_.work_file_exists("@TAVRIN@.SIG"));
}

INSTANTIATE_TEST_SUITE_P(Signals, Crash, ::testing::Values(SIGSEGV, SIGABRT, SIGQUIT, SIGBUS),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           return std::string(sigabbrev_np(param_info.param));
                         });

}  // namespace
}  // namespace tavrin::e2e
