// The real vim and Emacs on what the writers give them: each starts in the file to type in at
// its line (an upload's companion file at its first line), never in the capture log. A wrapper
// under the editor's own name notes where the editor stands once it has read its arguments,
// and quits.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>

#include "harness/browse_checks.hpp"
#include "harness/screen_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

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

}  // namespace
}  // namespace tavrin::e2e
