// A request file that can be neither opened nor written ends the run with the coded message
// and the file and the reason below it, before any editor runs: the terminal given back, the
// work files gone, status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "harness/hostile_checks.hpp"
#include "harness/prompt_checks.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

constexpr std::string_view kNotOpened = "ファイルがオープンできませんでした。";

struct Failure {
  const char* name;
  std::vector<std::string> config;
  const char* unwritable;  // a request file made a link to /dev/full, or nullptr
  char32_t key;            // B is followed by a name and RETURN
  const char* detail;      // the line below the message
};

std::ostream& operator<<(std::ostream& out, const Failure& f) {
  return out << f.name;
}

class RequestFileFails : public ::testing::TestWithParam<Failure> {};

TEST_P(RequestFileFails, EndsTheRunWithTheMessage) {
  const Failure& f = GetParam();
  WriterRun run;
  if (f.unwritable != nullptr) {
    std::filesystem::create_symlink("/dev/full", run.dir.file(f.unwritable));
  }
  ASSERT_TRUE(run.start(f.config));
  run.session->type(f.key);
  if (f.key == U'B') {
    type_text(*run.session, "PROG.LZH");
    run.session->press(Key::Enter);
  }
  const ExitStatus status = run.session->wait_exit();
  const Emulator& s = run.screen();
  EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
  EXPECT_EQ(status.code, 1);
  EXPECT_TRUE(blank_from(s, 0));
  EXPECT_TRUE(text_at(s, 1, 0, std::string(texts::kFatalPrompt) + std::string(kNotOpened)))
      << shown(s);
  EXPECT_TRUE(text_at(s, 2, 0, f.detail)) << shown(s);
  EXPECT_EQ(fatal_detail(s), f.detail);
  for (int row = 3; row < 25; ++row)
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_FALSE(s.alternate_screen());
  EXPECT_TRUE(modes_equal(run.session->modes_before(), run.session->modes_now()));
  EXPECT_FALSE(run.dir.work_directory_left());
  EXPECT_TRUE(run.stand_ins.runs(kEditorStandIn).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RequestFileFails,
    ::testing::Values(
        Failure{"scripts_in_a_missing_directory",
                {"UP_DIR /nonexistent/"},
                nullptr,
                U'R',
                "tavrin: /nonexistent/BBS.UP: No such file or directory"},
        Failure{
            "scripts_not_written", {}, "BBS.UP", U'M', "tavrin: ./BBS.UP: No space left on device"},
        Failure{"list_in_a_missing_directory",
                {"EX_DIR /nonexistent/"},
                nullptr,
                U'D',
                "tavrin: /nonexistent/BBS.EX: No such file or directory"},
        Failure{
            "list_not_written", {}, "BBS.EX", U'B', "tavrin: ./BBS.EX: No space left on device"}),
    [](const ::testing::TestParamInfo<Failure>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace tavrin::e2e
