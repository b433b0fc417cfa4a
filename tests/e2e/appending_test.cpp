// The request files outlive a run and are only appended to: a second run on the same log goes
// on after the first, over a Ctrl-Z left at the end; two runs at once never mix their lines,
// a run waits while the other's editor has the file, and each tells its editor the line of
// its own script.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "harness/request_checks.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

const Lines kResponse = {";PROGRAM", "R", "  124", "\x17Re:Second topic",
                         "",         "",  "",      std::string(kStampMark),
                         "^",        "Y", ";"};
const Lines kSigReply = {
    ";PROGRAM", "W", "Re:Hello world", "", "", "", std::string(kStampMark), "^", "Y", ";"};
const std::string kHelloLine = "DL\tPROGRAM   123,Hello.lzh\r\n";
const std::string kSecondLine = "DL\tPROGRAM   124,Second.lzh\r\n";

std::string marked(const WriterRun& run, std::string_view bytes) {
  return with_stamps_marked(bytes, "TARO", run.started, std::time(nullptr));
}

// The key-help line while another run's editor has the file.
std::function<bool(const Emulator&)> being_edited(const std::string& name) {
  return [name](const Emulator& s) {
    return static_cast<bool>(text_at(s, 24, 0, " " + name + std::string(texts::kBeingEdited)));
  };
}

TEST(Appending, ASecondRunOnTheSameLogGoesOnAfterTheFirst) {
  WriterRun run;
  ASSERT_TRUE(run.start({"HANDLE TARO", "L_OPT. +"}));
  run.session->press(Key::Down);
  run.session->press(Key::Down);
  ASSERT_TRUE(
      run.child_and_back([&] { run.session->type(U'R'); }, kEditorStandIn, 1, title_list_back));
  ASSERT_TRUE(run.key_leaving_the_screen(U'D'));
  ASSERT_TRUE(run.leave());
  EXPECT_EQ(run.read("BBS.EX"), kSecondLine);

  // An editor of the old system may leave a Ctrl-Z at the end: the next script goes over it.
  testing::write_file(run.dir.file("BBS.UP"), run.read("BBS.UP") + "\x1A");
  ASSERT_TRUE(run.start({"HANDLE TARO", "L_OPT. +"}));
  ASSERT_TRUE(
      run.child_and_back([&] { run.session->type(U'R'); }, kEditorStandIn, 2, title_list_back));
  ASSERT_TRUE(run.key_leaving_the_screen(U'D'));
  EXPECT_TRUE(run.leave());

  const std::string both = dos_lines(kResponse) + dos_lines(kSigReply);
  EXPECT_EQ(marked(run, run.read("BBS.UP")), both);
  EXPECT_EQ(run.read("BBS.EX"), kSecondLine + kHelloLine);
  const std::vector<StandInRun> editors = run.stand_ins.runs(kEditorStandIn);
  ASSERT_EQ(editors.size(), 2u);
  EXPECT_NE(editors[0].parent, editors[1].parent);
  EXPECT_EQ(editors[0].arguments[0], "+5");
  EXPECT_EQ(editors[1].arguments[0], "+15") << "the first script's 11 lines come before";
  ASSERT_TRUE(editors[1].files[1].has_value());
  EXPECT_EQ(marked(run, *editors[1].files[1]), both);
}

TEST(Appending, TwoRunsAtOnceKeepTheirLinesWholeAndTheirEditorsOnTheirOwnScripts) {
  WriterRun run;
  run.stand_ins.add(kEditorStandIn, kWaitForRelease);
  ASSERT_TRUE(run.start({"HANDLE TARO", "L_OPT. +"}));
  std::unique_ptr<TerminalSession> other = run.another_session();
  ASSERT_TRUE(other);
  TerminalSession& first = *run.session;
  other->press(Key::Down);
  other->press(Key::Down);

  // While the first run's editor has the file, the second says so and waits: whatever it
  // appended now the editor could save over. ESC gives up; a second try waits again, and
  // appends once the editor is done.
  first.type(U'R');
  ASSERT_TRUE(run.stand_ins.wait_runs(kEditorStandIn, 1));
  other->type(U'R');
  ASSERT_TRUE(other->pump_until(being_edited("BBS.UP"))) << shown(other->screen());
  other->press(Key::Escape);
  ASSERT_TRUE(other->pump_until(title_list_back)) << shown(other->screen());
  other->type(U'R');
  ASSERT_TRUE(other->pump_until(being_edited("BBS.UP"))) << shown(other->screen());
  EXPECT_EQ(marked(run, run.read("BBS.UP")), dos_lines(kSigReply)) << "appended unseen";
  EXPECT_EQ(run.stand_ins.runs(kEditorStandIn).size(), 1u);
  run.stand_ins.release(kEditorStandIn);
  ASSERT_TRUE(first.pump_until(title_list_back)) << shown(first.screen());
  ASSERT_TRUE(run.stand_ins.wait_runs(kEditorStandIn, 2));
  ASSERT_TRUE(other->pump_until(title_list_back)) << shown(other->screen());
  const std::vector<StandInRun> editors = run.stand_ins.runs(kEditorStandIn);
  EXPECT_EQ(editors[0].parent, first.process().pid());
  EXPECT_EQ(editors[1].parent, other->process().pid());
  EXPECT_EQ(editors[0].arguments[0], "+4");
  EXPECT_EQ(editors[1].arguments[0], "+15");
  const std::string both = dos_lines(kSigReply) + dos_lines(kResponse);
  EXPECT_EQ(marked(run, run.read("BBS.UP")), both);
  ASSERT_TRUE(editors[1].files[1].has_value());
  EXPECT_EQ(marked(run, *editors[1].files[1]), both);

  // Download requests from both as fast as the keys come, each D after the first asking
  // whether to write the same request again and a y saying so; a key that comes while its run
  // is still at the one before is thrown away, and each request written shows the notice once.
  const std::size_t first_from = first.output().size();
  const std::size_t other_from = other->output().size();
  for (int i = 0; i < 40; ++i) {
    for (char32_t key : {U'D', U'y'}) {
      first.emulator().type(key);
      other->emulator().type(key);
      first.pump(0ms, false, 5ms);
      other->pump(0ms, false, 5ms);
    }
  }
  // A notice still up is a line perhaps not yet written.
  const auto no_notice = [](const Emulator& s) {
    return s.row_text(12).find("書き出しました") == std::string::npos;
  };
  ASSERT_TRUE(first.pump_until(no_notice)) << shown(first.screen());
  ASSERT_TRUE(other->pump_until(no_notice)) << shown(other->screen());
  const auto notices = [](const std::string& output, std::size_t from) {
    std::size_t count = 0;
    for (std::size_t at = output.find("書き出しました", from); at != std::string::npos;
         at = output.find("書き出しました", at + 1))
      ++count;
    return count;
  };
  const std::size_t from_first = notices(first.output(), first_from);
  const std::size_t from_other = notices(other->output(), other_from);
  EXPECT_GE(from_first, 2u);
  EXPECT_GE(from_other, 2u);
  const std::string list = run.read("BBS.EX");
  std::size_t hello = 0;
  std::size_t second = 0;
  for (std::size_t at = 0; at < list.size();) {
    if (list.compare(at, kHelloLine.size(), kHelloLine) == 0) {
      ++hello;
      at += kHelloLine.size();
    } else if (list.compare(at, kSecondLine.size(), kSecondLine) == 0) {
      ++second;
      at += kSecondLine.size();
    } else {
      ADD_FAILURE() << "a broken line at byte " << at << ":\n" << list;
      break;
    }
  }
  EXPECT_EQ(hello, from_first);
  EXPECT_EQ(second, from_other);

  EXPECT_TRUE(left_with_farewell(*other));
  EXPECT_TRUE(run.dir.work_directory_left()) << "the first run's directory is its own";
  EXPECT_TRUE(run.leave());
}

}  // namespace
}  // namespace tavrin::e2e
