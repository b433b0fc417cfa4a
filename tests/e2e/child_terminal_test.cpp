// Whatever the editor does to the terminal, or however it fails to run, the program takes the
// terminal back in full: its own modes, the normal screen and keys, the character set, the
// terminal blocking again, the title list drawn again cell by cell, and at the end the user's
// modes as before the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <ostream>
#include <string>

#include "harness/hostile_checks.hpp"
#include "harness/mode_checks.hpp"
#include "harness/request_checks.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/screen_snapshot.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

struct Misbehaviour {
  const char* name;
  const char* behaviour;  // what the stand-in editor does after recording its run
  bool missing = false;   // EDITOR names nothing on PATH
};

std::ostream& operator<<(std::ostream& out, const Misbehaviour& m) {
  return out << m.name;
}

// Whether a descriptor of a process has O_NONBLOCK set, as /proc tells its flags (octal).
bool non_blocking(pid_t pid, int fd) {
  const std::string info =
      testing::read_file("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
  const std::size_t at = info.find("flags:");
  if (at == std::string::npos) return false;
  const unsigned long flags = std::stoul(info.substr(at + 6), nullptr, 8);
  return (flags & O_NONBLOCK) != 0;
}

class EditorLeavesTheTerminal : public ::testing::TestWithParam<Misbehaviour> {};

TEST_P(EditorLeavesTheTerminal, TheProgramTakesItBackWhole) {
  const Misbehaviour& m = GetParam();
  WriterRun run;
  run.stand_ins.add(kEditorStandIn, m.behaviour);
  std::vector<std::string> config = {"HANDLE TARO"};
  if (m.missing) config.push_back("EDITOR NOSUCHED");
  ASSERT_TRUE(run.start(config));
  const termios program_modes = run.session->modes_now();
  run.session->press(Key::Down);
  const ScreenSnapshot before = snapshot(run.screen());

  run.session->type(U'r');
  if (!m.missing) {
    ASSERT_TRUE(run.stand_ins.wait_runs(kEditorStandIn, 1));
  }
  const Emulator& s = run.screen();
  if (m.missing) {
    // The run goes on; the key-help line says why no editor came, until the next key.
    ASSERT_TRUE(run.session->pump_until([](const Emulator& e) {
      return static_cast<bool>(
          text_at(e, 24, 0, " EDITOR NOSUCHED not found (the script is written)"));
    })) << shown(s);
    EXPECT_EQ(s.dump().substr(0, s.dump().find("\n24|")),
              before.text.substr(0, before.text.find("\n24|")));
  } else {
    ASSERT_TRUE(answered_take_back(*run.session, title_list_back)) << shown(s);
    EXPECT_TRUE(same_screen(before, s));
  }
  // On the program's own screen again, whichever screen the editor left on.
  EXPECT_TRUE(s.alternate_screen());
  EXPECT_TRUE(modes_equal(program_modes, run.session->modes_now()));
  // The flag belongs to the open terminal the editor shares: a frame sent while it is set can
  // go out in part.
  EXPECT_FALSE(non_blocking(run.session->process().pid(), 1)) << "the terminal left non-blocking";
  EXPECT_EQ(run.stand_ins.runs(kEditorStandIn).size(), m.missing ? 0u : 1u);
  EXPECT_EQ(with_stamps_marked(run.read("BBS.UP"), "TARO", run.started, std::time(nullptr)),
            dos_lines({"M", "W", "XYZ9876", "Y", "N", "Re:Meeting", "", "", "",
                       std::string(kStampMark), "^", "Y", ";"}))
      << "the script stays written";

  // The keys are the program's again, in the terminal's normal modes.
  run.session->press(Key::Up);
  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse)) << shown(s);
  EXPECT_TRUE(title_list_back(s)) << shown(s);
  run.session->press(Key::Down);
  run.session->press(Key::Down);
  EXPECT_TRUE(attr_over(s, 3, 0, 80, attr::kGreenReverse)) << shown(s);
  EXPECT_TRUE(mail_colours(s, 2));
  EXPECT_TRUE(no_mode_left_set(run.session->output()));
  EXPECT_TRUE(run.leave());
  EXPECT_FALSE(s.alternate_screen());
  const Pen pen = s.pen();
  EXPECT_FALSE(pen.reverse || pen.blink || pen.underline);
  EXPECT_TRUE(pen.colour == -1 || pen.colour == 7) << "colour " << pen.colour;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EditorLeavesTheTerminal,
    ::testing::Values(
        Misbehaviour{"missing", "", true}, Misbehaviour{"crashes", "kill -SEGV $$\n"},
        Misbehaviour{"raw_modes", "stty raw -echo -isig\n"},
        Misbehaviour{"alternate_screen", "printf '\\033[?1049h\\033[2JEDITOR SCREEN'\n"},
        Misbehaviour{"colours", "printf '\\033[1;5;7;31;44mCOLOURED'\n"},
        Misbehaviour{"cursor_hidden", "printf '\\033[?25l'\n"},
        Misbehaviour{"application_keys", "printf '\\033=\\033[?1h'\n"},
        Misbehaviour{"mouse_tracking",
                     "printf '\\033[?1000h\\033[?1002h\\033[?1003h\\033[?1006h'\n"},
        Misbehaviour{"origin_mode", "printf '\\033[5;10r\\033[?6h'\n"},
        Misbehaviour{"bracketed_paste", "printf '\\033[?2004h'\n"},
        Misbehaviour{"scrolling_region", "printf '\\033[5;10r\\033[10;1H\\n\\n\\n'\n"},
        Misbehaviour{"line_drawing_set", "printf '\\033(0\\033)0\\016lqqk'\n"},
        Misbehaviour{"non_blocking",
                     "perl -MFcntl -e 'fcntl(STDOUT, F_SETFL, fcntl(STDOUT, F_GETFL, 0) | "
                     "O_NONBLOCK) or die'\n"},
        Misbehaviour{"all_at_once",
                     "stty raw -echo; printf '\\033[?1049h\\033[1;7;33;41m\\033[?25l\\033=\\033["
                     "?1h\\033[3;8rLEFT SO'; kill -SEGV $$\n"}),
    [](const ::testing::TestParamInfo<Misbehaviour>& param_info) {
      return std::string(param_info.param.name);
    });

// Every mode an editor may set, and the program ended while it still runs: by a stop signal,
// which waits for the editor to end, or a crash, which does not. Either way the terminal is
// given back with each of them set back.
class ModesOfARunningEditor : public ::testing::TestWithParam<int> {};

TEST_P(ModesOfARunningEditor, AreSetBackWhenTheRunEnds) {
  const int sig = GetParam();
  WriterRun run;
  run.stand_ins.add(kEditorStandIn,
                    "printf '\\033[?1049h\\033[?1000h\\033[?1002h\\033[?1003h\\033[?1006h"
                    "\\033[?2004h\\033=\\033[?1h\\033[3;9r\\033[?6hEDITOR'\n" +
                        std::string(kNoteSignals));
  ASSERT_TRUE(run.start({"HANDLE TARO"}));
  run.session->type(U'R');
  ASSERT_TRUE(run.stand_ins.wait_runs(kEditorStandIn, 1));
  ASSERT_TRUE(run.session->pump_until([](const Emulator& e) {
    return e.dump().find("EDITOR") != std::string::npos;
  })) << shown(run.screen());
  run.session->process().send_signal(sig);
  const ExitStatus status = run.session->wait_exit();
  run.stand_ins.release(kEditorStandIn);
  if (sig == SIGSEGV) {
    EXPECT_EQ(status.signal, SIGSEGV);
  } else {
    EXPECT_EQ(status.code, 128 + sig);
  }
  const Emulator& s = run.screen();
  EXPECT_TRUE(no_mode_left_set(run.session->output()));
  EXPECT_FALSE(s.alternate_screen());
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_TRUE(modes_equal(run.session->modes_before(), run.session->modes_now()));
}

INSTANTIATE_TEST_SUITE_P(Ends, ModesOfARunningEditor, ::testing::Values(SIGTERM, SIGHUP, SIGSEGV),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           return std::string(sigabbrev_np(param_info.param));
                         });

}  // namespace
}  // namespace tavrin::e2e
