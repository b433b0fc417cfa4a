// B and U with names typed through the terminal, Japanese included: the request line's bytes,
// a bare name after BIN_DIR and a name with a drive or directory as typed, and for U the
// editor run on the companion file and the list at the new line.
#include <gtest/gtest.h>

#include <ostream>

#include "harness/browse_checks.hpp"
#include "harness/prompt_checks.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/screen_snapshot.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;
using Lines = std::vector<std::string>;

// A BIN_DIR with a '.' in it: the companion file is cut in the file's own name.
constexpr std::string_view kBinDir = "/srv/v1.2/";

struct Named {
  const char* typed;      // UTF-8, as the keys type it
  std::string path;       // the file path in the request, Shift-JIS
  std::string companion;  // for an upload
};

const Named kNames[] = {
    {"PROG.LZH", "/srv/v1.2/PROG.LZH", "/srv/v1.2/PROG.UP"},
    {"LONGNAME9.LZH", "/srv/v1.2/LONGNAME9.LZH", "/srv/v1.2/LONGNAME9.UP"},
    // "データ.LZH"
    {"データ.LZH",
     "/srv/v1.2/\x83"
     "f\x81[\x83^.LZH",
     "/srv/v1.2/\x83"
     "f\x81[\x83^.UP"},
    // "ソフト.LZH": the second byte of ソ is a backslash, which separates nothing
    {"ソフト.LZH", "/srv/v1.2/\x83\x5C\x83t\x83g.LZH", "/srv/v1.2/\x83\x5C\x83t\x83g.UP"},
    {"A:\\DATA\\PROG.LZH", "A:\\DATA\\PROG.LZH", "A:\\DATA\\PROG.UP"},
    // "/home/taro/送る.txt"
    {"/home/taro/送る.txt", "/home/taro/\x91\x97\x82\xE9.txt", "/home/taro/\x91\x97\x82\xE9.UP"},
};

TEST(BMail, TheTypedNameGoesIntoTheLineAfterBinDirUnlessItHasADirectory) {
  WriterRun run;
  ASSERT_TRUE(run.start({"BIN_DIR " + std::string(kBinDir)}));
  std::string expected;
  int bar = 0;
  for (const Named& name : kNames) {
    SCOPED_TRACE(name.typed);
    // The sender of the article, then of the mail, in turn.
    run.session->press(bar == 0 ? Key::Down : Key::Up);
    bar = 1 - bar;
    const ScreenSnapshot before = snapshot(run.screen());
    run.session->type(U'B');
    type_text(*run.session, name.typed);
    ASSERT_TRUE(prompt_shows(run.screen(), name.typed, 14 + old_screen_cells(name.typed)))
        << shown(run.screen());
    run.session->press(Key::Enter);
    ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(run.screen());
    EXPECT_TRUE(same_screen(before, run.screen()));
    expected += "BM\t" + std::string(bar == 1 ? "XYZ9876" : "ABC1234") + " " + name.path + "\r\n";
    EXPECT_EQ(run.read("BBS.EX"), expected);
  }
  EXPECT_TRUE(run.stand_ins.runs(kEditorStandIn).empty()) << "B runs no editor";
  EXPECT_TRUE(run.leave());
}

class Upload : public ::testing::TestWithParam<bool> {};

// With an editor that takes a line option for the file after it (a stand-in named emacs): the
// companion file, then the list at the new request's line.
TEST_P(Upload, UAppendsTheLineAndRunsTheEditorOnTheCompanionFileAndTheList) {
  const bool line_options = GetParam();
  WriterRun run;
  constexpr std::string_view kEmacs = "emacs";
  run.stand_ins.add(kEmacs);
  Lines config = {"BIN_DIR " + std::string(kBinDir), "EDITOR emacs"};
  if (line_options) config.push_back("L_OPT. +");
  ASSERT_TRUE(run.start(config));
  run.session->press(Key::Tab);
  ASSERT_TRUE(sig_list_back(run.screen())) << shown(run.screen());
  const ScreenSnapshot before = snapshot(run.screen());

  std::string expected;
  std::size_t runs = 0;
  for (const Named& name : kNames) {
    SCOPED_TRACE(name.typed);
    const auto upload = [&] {
      run.session->type(U'u');
      type_text(*run.session, name.typed);
      run.session->press(Key::Enter);
    };
    ASSERT_TRUE(run.child_and_back(upload, kEmacs, ++runs, sig_list_back));
    EXPECT_TRUE(banner_row(run.screen(), "BBS0315.LOG"));
    EXPECT_TRUE(same_screen(before, run.screen()));
    expected += "UL\tPROGRAM " + name.path + ",\r\n";
    EXPECT_EQ(run.read("BBS.EX"), expected);

    const StandInRun editor = run.stand_ins.runs(kEmacs).back();
    Lines arguments = {name.companion};
    if (line_options) arguments.push_back("+" + std::to_string(runs));
    arguments.push_back("BBS.EX");
    EXPECT_EQ(editor.arguments, arguments);
    ASSERT_EQ(editor.files.size(), arguments.size());
    EXPECT_EQ(editor.files.back(), expected) << "the list complete before the editor ran";
  }
  run.session->press(Key::Escape);
  EXPECT_TRUE(run.leave());
  EXPECT_EQ(run.read("BBS.EX"), expected);
}

INSTANTIATE_TEST_SUITE_P(LineOption, Upload, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return std::string(param_info.param ? "set" : "empty");
                         });

}  // namespace
}  // namespace tavrin::e2e
