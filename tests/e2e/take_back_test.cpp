// An editor that ends with the script or request it was given left as it was appended: a box
// asks whether to take it back, Y takes exactly those bytes out of the file again (a Ctrl-Z
// that ended the file put back), any other key keeps them. An editor that typed a message, or
// the upload's companion file written, asks nothing; a file changed while the box waits is
// left alone, and the key-help line says why.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "harness/browse_checks.hpp"
#include "harness/hostile_checks.hpp"
#include "harness/program_texts.hpp"
#include "harness/request_checks.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/screen_snapshot.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

const std::string kEarlier = dos_lines({";PROGRAM", "W", "an earlier script", "^", "Y", ";"});

struct Case {
  const char* name;
  const char* file;                   // the request file written to
  std::optional<std::string> before;  // its bytes before the key; nothing: no file
  std::function<void(TerminalSession&)> keys;
  std::function<bool(const Emulator&)> back;
  std::string editor;  // the stand-in editor's behaviour
  bool asks;
  char32_t answer;
  bool taken_back;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.name;
}

void in_sig_list(TerminalSession& s, char32_t key) {
  ASSERT_TRUE(press_for(s, Key::Tab, shows_sig_list)) << shown(s.screen());
  if (key == U'\r') {
    s.press(Key::Enter);
  } else {
    s.type(key);
  }
}

void upload(TerminalSession& s) {
  ASSERT_TRUE(press_for(s, Key::Tab, shows_sig_list)) << shown(s.screen());
  s.type(U'U');
  s.send_raw("TOOLS.LZH\r");
}

const Case kCases[] = {
    {"reply_y_takes_it_back", "BBS.UP", std::nullopt, [](TerminalSession& s) { s.type(U'R'); },
     title_list_back, "", true, U'Y', true},
    {"mail_y_over_a_ctrl_z", "BBS.UP", kEarlier + "\x1A", [](TerminalSession& s) { s.type(U'M'); },
     title_list_back, "", true, U'y', true},
    {"new_topic_n_keeps_it", "BBS.UP", kEarlier, [](TerminalSession& s) { s.type(U'E'); },
     title_list_back, "", true, U'n', false},
    {"typed_asks_nothing", "BBS.UP", kEarlier, [](TerminalSession& s) { s.type(U'R'); },
     title_list_back, "printf 'A message\\r\\n' >>BBS.UP\n", false, 0, false},
    {"saved_unchanged_asks", "BBS.UP", kEarlier, [](TerminalSession& s) { s.type(U'R'); },
     title_list_back, "cp BBS.UP x.tmp && mv x.tmp BBS.UP\n", true, U'Y', true},
    {"sig_list_return", "BBS.UP", kEarlier, [](TerminalSession& s) { in_sig_list(s, U'\r'); },
     sig_list_back, "", true, U'Y', true},
    {"sig_list_e", "BBS.UP", kEarlier, [](TerminalSession& s) { in_sig_list(s, U'E'); },
     sig_list_back, "", true, U'x', false},
    {"upload_y_takes_the_line_back", "BBS.EX", dos_lines({"DL\tPROGRAM   123,Hello.lzh"}), upload,
     sig_list_back, "", true, U'Y', true},
    {"upload_companion_written_asks_nothing", "BBS.EX", std::nullopt, upload, sig_list_back,
     "printf 'about\\r\\n' >TOOLS.UP\n", false, 0, false},
};

class TakeBack : public ::testing::TestWithParam<Case> {};

TEST_P(TakeBack, OnlyAnAppendLeftAsItWas) {
  const Case& c = GetParam();
  WriterRun run;
  run.stand_ins.add(kEditorStandIn, c.editor);
  if (c.before) run.dir.write(c.file, *c.before);
  ASSERT_TRUE(run.start({"HANDLE TARO"}));
  c.keys(*run.session);
  ASSERT_TRUE(run.stand_ins.wait_runs(kEditorStandIn, 1));
  const Emulator& s = run.screen();
  ASSERT_TRUE(run.session->pump_until([&](const Emulator& e) {
    return asks_take_back(e) || c.back(e);
  })) << shown(s);
  const std::string appended = run.read(c.file);
  ASSERT_NE(appended, c.before.value_or("")) << "nothing appended";
  EXPECT_EQ(asks_take_back(s), c.asks) << shown(s);
  const std::string notice = std::string(" 取り消しました: ") + c.file;
  if (c.asks) {
    EXPECT_TRUE(text_at(s, 13, 10, texts::kTakeBackAnswers)) << shown(s);
    run.session->type(c.answer);
    ASSERT_TRUE(run.session->pump_until([&](const Emulator& e) {
      return !asks_take_back(e) &&
             (c.taken_back ? static_cast<bool>(text_at(e, 24, 0, notice)) : c.back(e));
    })) << shown(s);
  }
  if (c.taken_back) {
    EXPECT_EQ(run.read(c.file), c.before.value_or("(no file)")) << "a file the append made goes";
  } else {
    EXPECT_EQ(run.read(c.file), appended);
    EXPECT_TRUE(c.back(s)) << shown(s);
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, TakeBack, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param_info) {
                           return std::string(param_info.param.name);
                         });

// Another program appends to the file while the box waits: Y then leaves the file alone and
// says why; so does a file cut shorter.
TEST(TakeBackOfAChangedFile, LeavesItAlone) {
  for (const char* outside : {"OUTSIDE LINE\r\n", ""}) {
    SCOPED_TRACE(outside);
    WriterRun run;
    run.dir.write("BBS.UP", kEarlier);
    ASSERT_TRUE(run.start({"HANDLE TARO"}));
    run.session->type(U'R');
    ASSERT_TRUE(run.session->pump_until(asks_take_back)) << shown(run.screen());
    const std::string now = *outside != '\0' ? run.read("BBS.UP") + outside : kEarlier.substr(0, 8);
    run.dir.write("BBS.UP", now);
    run.session->type(U'Y');
    ASSERT_TRUE(run.session->pump_until([](const Emulator& e) {
      return static_cast<bool>(
          text_at(e, 24, 0, " 書き換えられていたので取り消しませんでした: BBS.UP"));
    })) << shown(run.screen());
    EXPECT_EQ(run.read("BBS.UP"), now);
    EXPECT_TRUE(run.leave());
  }
}

}  // namespace
}  // namespace tavrin::e2e
