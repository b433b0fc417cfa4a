// The real vim and Emacs on what the writers give them: each starts in the file to type in at
// its line (an upload's companion file at its first line), never in the capture log. A wrapper
// under the editor's own name notes where the editor stands once it has read its arguments,
// and quits. And two runs on one upload script file, the first one's vim typed in and saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>

#include "harness/browse_checks.hpp"
#include "harness/hostile_checks.hpp"
#include "harness/program_texts.hpp"
#include "harness/request_checks.hpp"
#include "harness/screen_checks.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;
using namespace std::chrono_literals;

// vim notes the buffer it shows and the cursor's line once it has started.
constexpr std::string_view kVim =
    "exec /usr/bin/vim -u NONE -i NONE -n -N \"$@\" "
    "-c \"autocmd VimEnter * call writefile([bufname('%'), line('.')], '$d/where') | qa!\"\n";
// Emacs (as a batch run: the same reading of its arguments, no screen to wait for) notes
// every file it visits with the line of its point.
constexpr std::string_view kEmacs =
    "exec /usr/bin/emacs --batch -Q \"$@\" --eval '(dolist (b (buffer-list)) (when "
    "(buffer-file-name b) "
    "(princ (format \"%s %d\\n\" (file-name-nondirectory (buffer-file-name b)) "
    "(with-current-buffer b (line-number-at-pos))))))' >\"$d/where\" 2>/dev/null\n";

struct Writer {
  const char* name;
  std::vector<std::string> config;
  std::function<void(TerminalSession&)> keys;
  bool (*back)(const Emulator&);
  std::string file;  // the file to type in
  int line;          // where the editor is to stand in it
  int log_line;      // the log's line beside it, 0 when the log is not given
};

std::ostream& operator<<(std::ostream& out, const Writer& w) {
  return out << w.name;
}

void type(TerminalSession& session, std::string_view text) {
  for (char c : text)
    session.type(static_cast<char32_t>(c));
}

// Every writer that runs the editor, each on a fresh upload script file: the script's first
// line is line 1. Record 0 of the worked example is a SIG article on log line 4.
const Writer kWriters[] = {
    {"R", {}, [](TerminalSession& s) { s.type(U'R'); }, title_list_back, "BBS.UP", 4, 0},
    {"R_beside_the_log",
     {"RES_OPEN=LOG"},
     [](TerminalSession& s) { s.type(U'R'); },
     title_list_back,
     "BBS.UP",
     4,
     4},
    {"M", {}, [](TerminalSession& s) { s.type(U'M'); }, title_list_back, "BBS.UP", 6, 4},
    {"E", {}, [](TerminalSession& s) { s.type(U'E'); }, title_list_back, "BBS.UP", 3, 4},
    {"M_in_the_viewer",
     {},
     [](TerminalSession& s) {
       s.press(Key::Enter);
       s.type(U'M');
     },
     viewer_back,
     "BBS.UP",
     6,
     4},
    {"E_in_the_SIG_list",
     {},
     [](TerminalSession& s) {
       s.press(Key::Tab);
       s.type(U'E');
     },
     sig_list_back,
     "BBS.UP",
     3,
     1},
    {"RET_in_the_SIG_list",
     {},
     [](TerminalSession& s) {
       s.press(Key::Tab);
       s.press(Key::Enter);
     },
     sig_list_back,
     "BBS.UP",
     3,
     1},
    {"U",
     {},
     [](TerminalSession& s) {
       s.press(Key::Tab);
       s.type(U'U');
       type(s, "PROG.LZH");
       s.press(Key::Enter);
     },
     sig_list_back,
     "PROG.UP",
     1,
     0},
};

// Runs the writer with the editor named `editor` (the wrapper of that name doing `behaviour`)
// and gives what the wrapper noted.
std::string noted_by(const Writer& w, std::string_view editor, std::string_view behaviour) {
  WriterRun run;
  run.stand_ins.add(editor, behaviour);
  // An upload's companion file, which is the user's: here one of a few lines.
  run.dir.write("PROG.UP", "first\r\nsecond\r\n");
  std::vector<std::string> config = {"EDITOR " + std::string(editor), "L_OPT. +"};
  config.insert(config.end(), w.config.begin(), w.config.end());
  EXPECT_TRUE(run.start(config));
  EXPECT_TRUE(run.child_and_back([&] { w.keys(*run.session); }, editor, 1, w.back))
      << shown(run.screen());
  const std::vector<StandInRun> runs = run.stand_ins.runs(editor);
  return runs.empty() ? std::string() : runs[0].note("where");
}

class RealVim : public ::testing::TestWithParam<Writer> {};

TEST_P(RealVim, StartsInTheFileToTypeInAtItsLine) {
  if (!std::filesystem::exists("/usr/bin/vim")) GTEST_SKIP() << "vim is not installed";
  const Writer& w = GetParam();
  EXPECT_EQ(noted_by(w, "vim", kVim), w.file + "\n" + std::to_string(w.line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Writers, RealVim, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& param_info) {
                           return std::string(param_info.param.name);
                         });

bool emacs_installed() {
  return std::filesystem::exists("/usr/bin/emacs");
}

class RealEmacs : public ::testing::TestWithParam<Writer> {};

// Emacs takes each +N for the file after it: the file to type in at its line, and the log
// beside it at the record's line.
TEST_P(RealEmacs, EachFileAtItsLine) {
  if (!emacs_installed()) GTEST_SKIP() << "Emacs is not installed";
  const Writer& w = GetParam();
  const std::string noted = noted_by(w, "emacs", kEmacs);
  std::istringstream lines(noted);
  std::map<std::string, int> at;
  std::string name;
  int line = 0;
  while (lines >> name >> line)
    at[name] = line;
  EXPECT_EQ(at[w.file], w.line) << noted;
  if (w.log_line != 0) {
    EXPECT_EQ(at["bbs0315.log"], w.log_line) << noted;
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, RealEmacs, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& param_info) {
                           return std::string(param_info.param.name);
                         });

// Two runs on logs of one base name share the upload script file, and the first run's editor
// is vim, which saves the file whole when it ends: while it has the file the second run does
// not append to it unseen, but says on its key-help line that the file is being edited and
// waits; once vim has saved and ended, the second run's script goes after what vim saved and
// its editor is told its line.

// vim as a user keeps the files, to be typed in: DOS newlines, no settings of anyone's, no swap
// file.
constexpr std::string_view kInteractiveVim =
    "exec /usr/bin/vim -u NONE -i NONE -n -N --cmd 'set fileformats=dos' \"$@\"\n";

bool row_starts(const Emulator& s, int row, std::string_view text) {
  return s.row_text(row).starts_with(text);
}

TEST(RealEditor, ASecondRunWaitsWhileVimHasTheFileAndAppendsAfterWhatItSaved) {
  if (!std::filesystem::exists("/usr/bin/vim")) GTEST_SKIP() << "vim is not installed";
  WriterRun run;
  run.stand_ins.add("vim", kInteractiveVim);
  run.dir.copy_fixture("bbs0315.log");
  std::filesystem::copy_file(run.dir.file("bbs0315.log"), run.dir.file("BBS2.LOG"));
  ASSERT_TRUE(run.start({"EDITOR vim", "L_OPT. +", "HANDLE TARO"}));
  TerminalSession& first = *run.session;
  SessionOptions options = options_for(run.dir, {"bbs2.log"});
  options.environment = {run.stand_ins.path_entry(), std::string(kUtcClock)};
  TerminalSession second(options);
  ASSERT_TRUE(second.pump_until(title_list_back)) << shown(second.screen());

  // The first run's vim on the reply, its cursor on the first of the empty lines.
  first.type(U'R');
  ASSERT_TRUE(
      first.pump_until([](const Emulator& s) { return row_starts(s, 0, ";PROGRAM"); }, 20000ms))
      << shown(first.screen());
  ASSERT_TRUE(first.pump_until([](const Emulator& s) { return s.cursor().row == 3; }))
      << shown(first.screen());

  // The second run asks for a new topic meanwhile.
  second.type(U'E');
  ASSERT_TRUE(second.pump_until([](const Emulator& s) {
    return static_cast<bool>(text_at(s, 24, 0, " BBS.UP" + std::string(texts::kBeingEdited)));
  })) << shown(second.screen());

  first.send_raw("iTYPED IN VIM");
  first.press(Emulator::Key::Escape);
  ASSERT_TRUE(first.pump_until([](const Emulator& s) {
    return s.row_text(24).find("INSERT") == std::string::npos;
  })) << shown(first.screen());
  first.send_raw(":wqa\r");
  ASSERT_TRUE(first.pump_until(title_list_back, 20000ms)) << shown(first.screen());

  // Now the second run's vim, on its own script after the saved reply.
  ASSERT_TRUE(run.stand_ins.wait_runs("vim", 2, 20000ms));
  ASSERT_TRUE(second.pump_until(
      [](const Emulator& s) { return row_starts(s, 0, ";PROGRAM") && s.cursor().row == 12; },
      20000ms))
      << shown(second.screen());
  // Quit without a word typed: the box asks whether to take the topic back; n keeps it.
  second.send_raw(":qa\r");
  ASSERT_TRUE(second.pump_until(asks_take_back, 20000ms)) << shown(second.screen());
  second.type(U'n');
  ASSERT_TRUE(second.pump_until(title_list_back)) << shown(second.screen());

  const std::string reply = dos_lines({";PROGRAM", "W", "Re:Hello world", "TYPED IN VIM", "", "",
                                       std::string(kStampMark), "^", "Y", ";"});
  const std::string topic =
      dos_lines({";PROGRAM", "W", "[    ]", "", "", "", std::string(kStampMark), "^", "Y", ";"});
  EXPECT_EQ(with_stamps_marked(run.read("BBS.UP"), "TARO", run.started, std::time(nullptr)),
            reply + topic)
      << "the second script lost to vim's save, or put before it";
  const std::vector<StandInRun> editors = run.stand_ins.runs("vim");
  ASSERT_EQ(editors.size(), 2u);
  EXPECT_EQ(editors[0].arguments[0], "+4");
  ASSERT_GE(editors[1].arguments.size(), 2u);
  EXPECT_EQ(editors[1].arguments[0], "+13") << "the new topic's line after the saved reply";
  EXPECT_EQ(editors[1].arguments[1], "BBS.UP");
  EXPECT_TRUE(left_with_farewell(second));
  EXPECT_TRUE(run.leave());
}

}  // namespace
}  // namespace tavrin::e2e
