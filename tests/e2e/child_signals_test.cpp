// While the editor runs: SIGTERM and SIGHUP sent to the program reach the editor and then end
// the run the usual way with the script complete; Ctrl-C, SIGINT sent to the program alone and
// the keys typed at the terminal are the editor's alone, read in the user's modes; a size
// change meanwhile is laid out once the editor has ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <ostream>

#include "harness/hostile_checks.hpp"
#include "harness/request_checks.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/screen_snapshot.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;
using namespace std::chrono_literals;

const std::string kScript = dos_lines(
    {";PROGRAM", "W", "Re:Hello world", "", "", "", std::string(kStampMark), "^", "Y", ";"});

// R on the first record, with the editor up and trapping signals; the title list as it was
// before into `before`.
::testing::AssertionResult editor_up(WriterRun& run, ScreenSnapshot* before = nullptr) {
  run.stand_ins.add(kEditorStandIn, kNoteSignals);
  if (auto started = run.start({"HANDLE TARO"}); !started) return started;
  if (before != nullptr) *before = snapshot(run.screen());
  run.session->type(U'R');
  if (!run.stand_ins.wait_runs(kEditorStandIn, 1)) {
    return ::testing::AssertionFailure() << "no editor\n" << shown(run.screen());
  }
  const StandInRun editor = run.stand_ins.runs(kEditorStandIn)[0];
  for (int i = 0; i < 500 && editor.note("trapping").empty(); ++i)
    run.session->pump(0ms, false, 10ms);
  if (editor.note("trapping").empty()) return ::testing::AssertionFailure() << "no trap set";
  run.session->pump(100ms);
  return ::testing::AssertionSuccess();
}

class StopWhileTheEditorRuns : public ::testing::TestWithParam<int> {};

TEST_P(StopWhileTheEditorRuns, EndsTheEditorAndThenTheRun) {
  const int sig = GetParam();
  WriterRun run;
  ASSERT_TRUE(editor_up(run));
  run.session->process().send_signal(sig);
  const ExitStatus status = run.session->wait_exit();
  EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
  EXPECT_EQ(status.code, 128 + sig);
  EXPECT_EQ(run.stand_ins.runs(kEditorStandIn)[0].note("signal"),
            std::string(sig == SIGHUP ? "HUP" : "TERM") + "\n");
  EXPECT_FALSE(run.dir.work_directory_left());
  EXPECT_TRUE(run.screen().cursor_visible());
  EXPECT_FALSE(run.screen().alternate_screen());
  EXPECT_TRUE(modes_equal(run.session->modes_before(), run.session->modes_now()));
  EXPECT_EQ(with_stamps_marked(run.read("BBS.UP"), "TARO", run.started, std::time(nullptr)),
            kScript);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopWhileTheEditorRuns, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           return std::string(sigabbrev_np(param_info.param));
                         });

// Ctrl-C reaches the editor from the terminal; SIGINT sent to the program alone (kill -INT)
// is passed on to it. Either way the run carries on.
class InterruptWhileTheEditorRuns : public ::testing::TestWithParam<bool> {};

TEST_P(InterruptWhileTheEditorRuns, GoesToTheEditorAndTheRunCarriesOn) {
  const bool from_the_terminal = GetParam();
  WriterRun run;
  ScreenSnapshot before;
  ASSERT_TRUE(editor_up(run, &before));
  if (from_the_terminal) {
    run.session->send_raw("\x03");
  } else {
    run.session->process().send_signal(SIGINT);
  }
  ASSERT_TRUE(answered_take_back(*run.session, title_list_back)) << shown(run.screen());
  EXPECT_EQ(run.stand_ins.runs(kEditorStandIn)[0].note("signal"), "INT\n");
  EXPECT_TRUE(run.session->running());
  EXPECT_TRUE(same_screen(before, run.screen()));
  run.session->press(Key::Down);
  EXPECT_TRUE(attr_over(run.screen(), 2, 0, 80, attr::kMagentaReverse));
  EXPECT_TRUE(run.leave());
  EXPECT_EQ(with_stamps_marked(run.read("BBS.UP"), "TARO", run.started, std::time(nullptr)),
            kScript);
}

INSTANTIATE_TEST_SUITE_P(From, InterruptWhileTheEditorRuns, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return std::string(param_info.param ? "ctrl_c" : "kill_int");
                         });

TEST(WhileTheEditorRuns, ASizeChangeIsLaidOutOnceItHasEnded) {
  WriterRun run;
  ASSERT_TRUE(editor_up(run));
  run.session->resize(30, 80);
  run.stand_ins.release(kEditorStandIn);
  const Emulator& s = run.screen();
  ASSERT_TRUE(answered_take_back(*run.session, title_list_back)) << shown(s);
  EXPECT_TRUE(text_at(s, 29, 0, texts::kKeyHelp));
  EXPECT_TRUE(attr_over(s, 29, 0, 80, attr::kCyanReverse));
  EXPECT_TRUE(banner_row(s, "BBS0315.LOG"));
  for (int r = 0; r < worked::kRecords; ++r)
    EXPECT_TRUE(text_at(s, r + 1, 0, worked::title_row(r)));
  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse));
  for (int row = 4; row < 29; ++row)
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;
  run.session->press(Key::Down);
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kMagentaReverse));
  EXPECT_TRUE(run.leave());
}

TEST(WhileTheEditorRuns, ItReadsTheKeysInTheUsersModesAndTheProgramGetsNoneOfThem) {
  WriterRun run;
  run.stand_ins.add(kEditorStandIn, "IFS= read -r line; printf '%s' \"$line\" >\"$d/typed\"\n" +
                                        std::string(kWaitForRelease));
  ASSERT_TRUE(run.start({}));
  const ScreenSnapshot before = snapshot(run.screen());
  run.session->type(U'R');
  ASSERT_TRUE(run.stand_ins.wait_runs(kEditorStandIn, 1));
  run.session->send_raw("d typed\r");
  const Emulator& s = run.screen();
  EXPECT_TRUE(text_at(s, 2, 0, "d typed")) << "echoed by the terminal\n" << shown(s);
  const StandInRun editor = run.stand_ins.runs(kEditorStandIn)[0];
  for (int i = 0; i < 200 && editor.note("typed").empty(); ++i)
    run.session->pump(0ms, false, 10ms);
  EXPECT_EQ(editor.note("typed"), "d typed");
  // Typed ahead while the editor no longer reads: thrown away when it ends.
  run.session->send_raw("DDD");
  run.stand_ins.release(kEditorStandIn);
  ASSERT_TRUE(answered_take_back(*run.session, title_list_back)) << shown(s);
  run.session->pump(300ms);
  EXPECT_TRUE(same_screen(before, s));
  EXPECT_FALSE(run.dir.exists("BBS.EX")) << "a key typed for the editor was the program's";
  EXPECT_TRUE(run.leave());
}

// The terminal here belongs to no shell with job control: nothing could continue a stopped
// program. Ctrl-Z while the editor runs reaches both; an editor that catches it goes on, and
// so does the program, which takes the terminal back once the editor ends. An editor that
// stops itself is continued, since no shell will.
struct EditorStop {
  const char* name;
  const char* behaviour;  // before the editor waits for its release
  const char* note;       // what it notes once it goes on, if anything
};

std::ostream& operator<<(std::ostream& out, const EditorStop& e) {
  return out << e.name;
}

class StopWithoutJobControl : public ::testing::TestWithParam<EditorStop> {};

TEST_P(StopWithoutJobControl, NeitherStaysStopped) {
  const EditorStop& e = GetParam();
  WriterRun run;
  run.stand_ins.add(kEditorStandIn, e.behaviour + std::string(kWaitForRelease));
  ASSERT_TRUE(run.start({"HANDLE TARO"}));
  const ScreenSnapshot before = snapshot(run.screen());
  run.session->type(U'R');
  ASSERT_TRUE(run.stand_ins.wait_runs(kEditorStandIn, 1));
  const StandInRun editor = run.stand_ins.runs(kEditorStandIn)[0];
  for (int i = 0; i < 500 && editor.note("ready").empty(); ++i)
    run.session->pump(0ms, false, 10ms);
  ASSERT_FALSE(editor.note("ready").empty()) << "the editor never got ready";
  run.session->send_raw("\x1a");
  if (e.note[0] != '\0') {
    for (int i = 0; i < 500 && editor.note(e.note).empty(); ++i)
      run.session->pump(0ms, false, 10ms);
    EXPECT_FALSE(editor.note(e.note).empty()) << "the editor stays stopped";
  }
  run.stand_ins.release(kEditorStandIn);
  const Emulator& s = run.screen();
  ASSERT_TRUE(answered_take_back(*run.session, title_list_back)) << "the program stays stopped\n"
                                                                 << shown(s);
  EXPECT_TRUE(same_screen(before, s));
  run.session->press(Key::Down);
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kMagentaReverse));
  EXPECT_TRUE(run.leave());
  EXPECT_EQ(with_stamps_marked(run.read("BBS.UP"), "TARO", run.started, std::time(nullptr)),
            kScript);
}

INSTANTIATE_TEST_SUITE_P(
    Editors, StopWithoutJobControl,
    ::testing::Values(
        EditorStop{"catching_it", "trap 'echo TSTP >\"$d/caught\"' TSTP\necho >\"$d/ready\"\n",
                   "caught"},
        EditorStop{"ignoring_it", "trap '' TSTP\necho >\"$d/ready\"\n", ""},
        EditorStop{"stopping_itself",
                   "trap 'kill -STOP $$; echo >\"$d/continued\"' TSTP\necho >\"$d/ready\"\n",
                   "continued"}),
    [](const ::testing::TestParamInfo<EditorStop>& param_info) {
      return std::string(param_info.param.name);
    });

// Ctrl-Z on a screen, where no shell could continue the program: it does not stop, and the
// screen stays as it is, the shell's screen never shown.
TEST(StopWithoutJobControl, CtrlZOnAScreenLeavesItAsItIs) {
  WriterRun run;
  ASSERT_TRUE(run.start({}));
  const std::size_t before = run.session->output().size();
  run.session->send_raw("\x1a");
  run.session->press(Key::Down);
  const Emulator& s = run.screen();
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kMagentaReverse)) << shown(s);
  EXPECT_TRUE(s.alternate_screen());
  EXPECT_EQ(run.session->output().find("\x1b[?1049l", before), std::string::npos);
  EXPECT_TRUE(run.leave());
}

}  // namespace
}  // namespace tavrin::e2e
