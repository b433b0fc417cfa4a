// Two runs on logs of one base name share the upload script file, and the first run's editor
// is vim, which saves the file whole when it ends: while it has the file the second run does
// not append to it unseen, but says on its key-help line that the file is being edited and
// waits; once vim has saved and ended, the second run's script goes after what vim saved and
// its editor is told its line. Skipped without vim.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/program_texts.hpp"
#include "harness/request_checks.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using namespace std::chrono_literals;

constexpr const char* kVim = "/usr/bin/vim";

// vim as a user would keep the files: DOS newlines, no settings of anyone's, no swap file.
const std::string kRunVim =
    std::string("exec ") + kVim + " -u NONE -i NONE -n -N --cmd 'set fileformats=dos' \"$@\"\n";

bool row_starts(const Emulator& s, int row, std::string_view text) {
  return s.row_text(row).starts_with(text);
}

TEST(RealEditor, ASecondRunWaitsWhileVimHasTheFileAndAppendsAfterWhatItSaved) {
  if (!std::filesystem::exists(kVim)) GTEST_SKIP() << "vim is not installed";
  WriterRun run;
  run.stand_ins.add("vim", kRunVim);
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

  // Now the second run's vim, on the log first.
  ASSERT_TRUE(run.stand_ins.wait_runs("vim", 2, 20000ms));
  ASSERT_TRUE(second.pump_until([](const Emulator& s) { return row_starts(s, 0, "\";PROGRAM\""); },
                                20000ms))
      << shown(second.screen());
  second.send_raw(":qa\r");
  ASSERT_TRUE(second.pump_until(title_list_back, 20000ms)) << shown(second.screen());

  const std::string reply = dos_lines({";PROGRAM", "W", "Re:Hello world", "TYPED IN VIM", "", "",
                                       std::string(kStampMark), "^", "Y", ";"});
  const std::string topic =
      dos_lines({";PROGRAM", "W", "[    ]", "", "", "", std::string(kStampMark), "^", "Y", ";"});
  EXPECT_EQ(with_stamps_marked(run.read("BBS.UP"), "TARO", run.started, std::time(nullptr)),
            reply + topic)
      << "the second script lost to vim's save, or put before it";
  const std::vector<StandInRun> editors = run.stand_ins.runs("vim");
  ASSERT_EQ(editors.size(), 2u);
  EXPECT_EQ(editors[0].arguments[1], "+4");
  ASSERT_EQ(editors[1].arguments.size(), 4u);
  EXPECT_EQ(editors[1].arguments[2], "BBS.UP");
  EXPECT_EQ(editors[1].arguments[3], "+13") << "the new topic's line after the saved reply";
  EXPECT_TRUE(left_with_farewell(second));
  EXPECT_TRUE(run.leave());
}

}  // namespace
}  // namespace tavrin::e2e
