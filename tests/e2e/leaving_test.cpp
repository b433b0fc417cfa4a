// Every way out of the title list gives the terminal back as the user had it: ESC with the
// farewell, stop signals, the end of the terminal's input, and a crash.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "harness/browse_checks.hpp"
#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/screen_snapshot.hpp"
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

// q leaves what stands over the title list, as Esc does, and the title list itself.
struct QuitCase {
  const char* name;
  std::string open;  // the keys that open it
  std::function<bool(const Emulator&)> open_shown;
};

TEST_F(Leaving, QClosesTheViewerTheHelpTheBoxesAndTheSigListThenEndsTheRun) {
  const Emulator& s = session_->screen();
  const QuitCase cases[] = {
      {"viewer", "\r", shows_viewer},
      {"help", "?", [](const Emulator& e) { return e.row_text(1).starts_with("  Tab "); }},
      {"header box", " ", [](const Emulator&) { return true; }},
      {"SIG list", "\t", shows_sig_list},
      {"help over the viewer", "\r?",
       [](const Emulator& e) { return e.row_text(24).starts_with(" Press any key"); }},
  };
  for (const QuitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenSnapshot before = snapshot(s);
    session_->send_raw(c.open);
    ASSERT_TRUE(session_->pump_until([&](const Emulator& e) {
      return c.open_shown(e) && !same_screen(before, e);
    })) << shown(s);
    session_->type(U'q');
    if (c.open == "\r?") {
      ASSERT_TRUE(session_->pump_until(shows_viewer)) << shown(s);
      session_->type(U'q');
    }
    ASSERT_TRUE(session_->pump_until(shows_title_list)) << shown(s);
    EXPECT_TRUE(session_->running());
  }
  // In the list of one SIG, back to every record; then the end of the run.
  session_->press(Key::Tab);
  session_->type(U'L');
  ASSERT_TRUE(session_->pump_until([](const Emulator& e) {
    return shows_title_list(e) && e.row_text(0).find("SIG:") != std::string::npos;
  })) << shown(s);
  session_->type(U'q');
  ASSERT_TRUE(session_->pump_until([](const Emulator& e) {
    return shows_title_list(e) && e.row_text(0).find("SIG:") == std::string::npos;
  })) << shown(s);
  session_->type(U'q');
  const ExitStatus status = session_->wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_TRUE(text_at(s, 1, 2, std::string(texts::kFarewell)));
  EXPECT_TRUE(terminal_given_back());
}

// A double tap of Esc closes the prompt, the question or the box, and the run goes on (the
// console's own test holds the second Esc that comes after the keys typed ahead were thrown
// away).
TEST_F(Leaving, ASecondEscRightAfterTheOneThatClosedAPromptDoesNotEndTheRun) {
  const Emulator& s = session_->screen();
  const ScreenSnapshot list = snapshot(s);
  for (const char* opens : {"/", "S", "C", "?", " "}) {
    SCOPED_TRACE(opens);
    session_->type(static_cast<char32_t>(opens[0]));
    ASSERT_TRUE(session_->pump_until([&](const Emulator& e) { return !same_screen(list, e); }))
        << shown(s);
    session_->send_raw("\x1b\x1b");
    ASSERT_TRUE(session_->pump_until(shows_title_list)) << shown(s);
    EXPECT_TRUE(session_->running());
    EXPECT_TRUE(same_screen(list, s));
  }
  // Another key between, then an Esc of its own still ends the run.
  session_->send_raw("\x0c");
  session_->press(Key::Escape);
  const ExitStatus status = session_->wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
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
