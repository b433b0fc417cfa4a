#include "common/prompt_history.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
using Entries = std::vector<std::pair<std::string, std::string>>;

// The file's lines after its heading.
std::string entries_on_file(const std::string& path) {
  const std::string text = read_file(path);
  return text.substr(text.find('\n') + 1);
}

TEST(HistoryFile, TextsGoAfterATabWithAwkwardBytesAsEscapes) {
  // "表" (its second byte a backslash), a TAB, a backslash, a # at the start.
  const Entries entries = {
      {"search", "\x95\x5C"}, {"pipe", "grep\t-i \\d"}, {"save", "#notes.txt"}, {"file", ""}};
  const std::string text = format_history(entries);
  EXPECT_TRUE(text.starts_with("# tavrin prompt history"));
  EXPECT_EQ(text.substr(text.find('\n') + 1),
            "search\t\x95\\x5C\npipe\tgrep\\x09-i \\x5Cd\nsave\t#notes.txt\nfile\t\n");
  EXPECT_EQ(parse_history(text), entries);
  // Comments and empty lines are passed over; anything else is not a history file.
  EXPECT_EQ(parse_history(text + "\n# a note\n"), entries);
  for (const std::string& bad : {std::string("search\tx\n"), text + "no tab\n", text + "a\tb\tc\n",
                                 text + "\tx\n", text + "save\t\\x4\n"}) {
    EXPECT_FALSE(parse_history(bad)) << bad;
  }
}

TEST(PromptHistory, KeepsTheLastEntriesOfEachPromptForTheNextRun) {
  TempDir dir;
  const std::string state = dir.file("state/tavrin");
  {
    PromptHistory history(state);
    EXPECT_TRUE(history.entries("search").empty());
    for (int i = 0; i < 205; ++i)
      history.add("search", "text " + std::to_string(i));
    history.add("pipe", "less");
    history.add("pipe", "less");  // the same as the last: once
    history.add("pipe", "");      // nothing typed: not kept
    history.add("pipe", "lpr");
    EXPECT_EQ(history.entries("search").size(), kHistoryKept);
    EXPECT_EQ(history.entries("search").front(), "text 5");
    EXPECT_FALSE(history.trouble()) << history.trouble()->text();
  }
  EXPECT_EQ(fs::status(state + "/history").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(state).permissions(), fs::perms::owner_all);
  PromptHistory next(state);
  ASSERT_EQ(next.entries("search").size(), kHistoryKept);
  EXPECT_EQ(next.entries("search").front(), "text 5");
  EXPECT_EQ(next.entries("search").back(), "text 204");
  EXPECT_EQ(next.entries("pipe"), (std::vector<std::string>{"less", "lpr"}));
}

// Two runs at once: each one's entries are added to what the other wrote, none lost.
TEST(PromptHistory, RunsAtOnceMergeTheirEntries) {
  TempDir dir;
  PromptHistory first(dir.path());
  PromptHistory second(dir.path());
  first.add("save", "a.txt");
  second.add("save", "b.txt");
  first.add("search", "word");
  EXPECT_EQ(entries_on_file(dir.file("history")), "save\ta.txt\nsave\tb.txt\nsearch\tword\n");
  // Each run recalls its own entries and those of the runs before it.
  EXPECT_EQ(first.entries("save"), (std::vector<std::string>{"a.txt"}));
  EXPECT_EQ(PromptHistory(dir.path()).entries("save"),
            (std::vector<std::string>{"a.txt", "b.txt"}));
}

// A file that is not a history file is never written over; the entries are the run's, and
// why is said once something was typed.
TEST(PromptHistory, AFileNotUnderstoodIsLeftAsItIs) {
  TempDir dir;
  write_file(dir.file("history"), "someone else's file\n");
  PromptHistory history(dir.path());
  EXPECT_TRUE(history.entries("search").empty());
  EXPECT_FALSE(history.trouble());
  history.add("search", "word");
  EXPECT_EQ(history.entries("search"), (std::vector<std::string>{"word"}));
  ASSERT_TRUE(history.trouble());
  EXPECT_EQ(history.trouble()->path, dir.file("history"));
  EXPECT_EQ(read_file(dir.file("history")), "someone else's file\n");

  // No place for the file: the entries are the run's alone.
  PromptHistory nowhere("");
  nowhere.add("search", "word");
  EXPECT_EQ(nowhere.entries("search"), (std::vector<std::string>{"word"}));
  EXPECT_TRUE(nowhere.trouble());
}

// Another program's lock on the file is never waited for: the entry is the run's, the
// trouble says why, and the next entry once the lock is free writes both.
TEST(PromptHistory, ALockHeldElsewhereIsNotWaitedFor) {
  TempDir dir;
  write_file(dir.file(".history.lock"), "");
  const int held = ::open(dir.file(".history.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  PromptHistory history(dir.path());
  history.add("search", "first");
  ASSERT_TRUE(history.trouble());
  EXPECT_EQ(history.trouble()->path, dir.file(".history.lock"));
  EXPECT_FALSE(fs::exists(dir.file("history")));
  ::close(held);
  history.add("search", "second");
  EXPECT_FALSE(history.trouble()) << history.trouble()->text();
  EXPECT_EQ(entries_on_file(dir.file("history")), "search\tfirst\nsearch\tsecond\n");
}

// A state directory others may change is never written in, as the read marks' is not.
TEST(PromptHistory, ADirectoryOthersMayChangeIsRefused) {
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  PromptHistory history(dir.path());
  history.add("search", "word");
  ASSERT_TRUE(history.trouble());
  EXPECT_FALSE(fs::exists(dir.file("history")));
  ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
}

}  // namespace
}  // namespace tavrin
