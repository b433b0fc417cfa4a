// TMP_DIR may be a directory that others can write, such as /tmp, where someone may have
// planted symbolic links under the work files' names. Runs that share it never follow them:
// nothing outside their own work files is truncated, written or deleted, and each run keeps
// its own SIG list.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "harness/browse_checks.hpp"
#include "harness/hostile_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/recording_programs.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

namespace fs = std::filesystem;
using Key = Emulator::Key;

const char* const kRunNames[] = {"ALPHA", "BETA", "GAMMA"};
const char* const kWorkFiles[] = {"@TAVRIN@.TMP", "@TAVRIN@.SIG"};

// A file of the test's own under a planted link, and what it must still hold.
struct Planted {
  std::string link;
  std::string target;
  std::string bytes;
};

::testing::AssertionResult untouched(const std::vector<Planted>& planted, const char* when) {
  for (const Planted& p : planted) {
    if (!fs::is_symlink(p.link) || fs::read_symlink(p.link) != p.target) {
      return ::testing::AssertionFailure() << when << ": the link " << p.link << " is gone";
    }
    if (!fs::exists(p.target) || testing::read_file(p.target) != p.bytes) {
      return ::testing::AssertionFailure() << when << ": " << p.target << " was changed";
    }
  }
  return ::testing::AssertionSuccess();
}

// The work directories that runs have made in the shared directory.
std::vector<std::string> work_directories(const std::string& shared) {
  std::vector<std::string> found;
  for (const std::string& name : directory_entries(shared)) {
    if (name.starts_with("tavrin-")) found.push_back(shared + "/" + name + "/");
  }
  return found;
}

TEST(SharedTmpDir, PlantedLinksAreNeverFollowedAndEveryRunKeepsItsOwnSigList) {
  RunDirectory dir;
  RecordingPrograms programs(dir.path());
  programs.add("scribe");
  programs.add("ish");
  const std::string shared = dir.file("shared");
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  std::vector<Planted> planted;
  for (const char* name : kWorkFiles) {
    const std::string target = dir.file(std::string("own") + name);
    planted.push_back(
        {shared + "/" + name, target, "the test's own " + std::string(name) + "\r\n"});
    dir.write(fs::path(target).filename().string(), planted.back().bytes);
    fs::create_symlink(target, planted.back().link);
  }
  dir.write_config({"EDITOR scribe", "L_OPT. +", "TMP_DIR " + shared + "/"});
  ASSERT_LE(shared.size() + 9, 80u) << "the TMP_DIR line would be cut";

  std::vector<std::unique_ptr<TerminalSession>> runs;
  for (const char* name : kRunNames) {
    const std::string log = std::string(name) + ".LOG";
    dir.write(log, LogBuilder()
                       .sig(std::string(name) + "-ONE")
                       .record(kNarrowHeader, 1, "95/06/01", "12:00:00", "SHR0001", name,
                               {std::string("text of ") + name})
                       .sig(std::string(name) + "-TWO")
                       .record(kNarrowHeader, 2, "95/06/01", "12:00:00", "SHR0001", "two")
                       .bytes());
    SessionOptions options = options_for(dir, {log});
    options.environment = {programs.path_entry()};
    runs.push_back(std::make_unique<TerminalSession>(options));
  }
  for (auto& run : runs)
    ASSERT_TRUE(run->pump_until(shows_title_list)) << shown(run->screen());
  EXPECT_TRUE(untouched(planted, "at the start"));
  ASSERT_EQ(work_directories(shared).size(), 3u) << "each run has a directory of its own";

  // R and I in each run, one after the other while all three run: each writes its quote
  // into its own directory and shows it its own programs.
  std::set<std::string> quotes;
  for (auto& run : runs) {
    const pid_t pid = run->process().pid();
    ASSERT_TRUE(key_through_child(
        *run, U'R', [&] { return programs.runs("scribe", pid).size() == 1; }, shows_title_list));
    ASSERT_TRUE(key_through_child(
        *run, U'I', [&] { return programs.runs("ish", pid).size() == 1; }, shows_title_list));
    const std::string quote = programs.runs("scribe", run->process().pid())[0].at(2);
    EXPECT_EQ(programs.runs("ish", run->process().pid())[0].at(0), quote);
    EXPECT_NE(quote, shared + "/@TAVRIN@.TMP");
    quotes.insert(quote);
    EXPECT_TRUE(untouched(planted, "after R and I"));
  }
  EXPECT_EQ(quotes.size(), 3u) << "two runs shared a quote file";
  for (const std::string& work : work_directories(shared)) {
    EXPECT_EQ(quotes.count(work + "@TAVRIN@.TMP"), 1u) << work;
  }

  for (std::size_t i = 0; i < runs.size(); ++i) {
    TerminalSession& run = *runs[i];
    const Emulator& s = run.screen();
    ASSERT_TRUE(press_for(run, Key::Tab, shows_sig_list)) << shown(s);
    const std::string name = kRunNames[i];
    EXPECT_TRUE(text_at(s, 1, 0, "\";" + name + "-ONE\""));
    EXPECT_TRUE(text_at(s, 2, 0, "\";" + name + "-TWO\""));
    EXPECT_TRUE(blank_from(s, 3));
    ASSERT_TRUE(press_for(run, Key::Tab, shows_title_list)) << shown(s);
  }
  EXPECT_TRUE(untouched(planted, "during the runs"));

  for (auto& run : runs) {
    EXPECT_TRUE(leaves_with_bye(*run, dir));
    EXPECT_TRUE(untouched(planted, "at the end of a run"));
  }
  EXPECT_TRUE(work_directories(shared).empty());
  EXPECT_EQ(directory_entries(shared), (std::set<std::string>{kWorkFiles[0], kWorkFiles[1]}));
}

}  // namespace
}  // namespace tavrin::e2e
