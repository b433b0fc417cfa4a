#include "platform/append_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::file_exists;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

struct CountCase {
  const char* name;
  std::optional<std::string> raw;  // nothing: no file
  int count;
};

TEST(CountLines, EightyByteReadsBeforeTheEnd) {
  const std::string x79(79, 'x');
  const std::string x80(80, 'x');
  const CountCase cases[] = {
      {"missing file", std::nullopt, 0},
      {"empty file", "", 0},
      {"two lines", "ab\r\ncd\r\n", 2},
      {"without the last newline", "ab\r\ncd", 1},
      {"79 bytes and a newline", x79 + "\r\n", 1},
      {"80 bytes and a newline", x80 + "\r\n", 2},
      {"80 bytes without newline", x80, 1},
      {"160 bytes and a newline", x80 + x80 + "\r\n", 3},
      {"100 bytes without newline", x80 + "x123456789012345678", 1},
      {"an empty line", "\r\n", 1},
      {"a Ctrl-Z ends the count",
       "ab\r\n\x1A"
       "cd\r\nef\r\n",
       1},
      {"a Ctrl-Z at the end", "ab\r\ncd\r\n\x1A", 2},
      {"LF alone is a newline", "a\nb\n", 2},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.raw) write_file(dir.file("BBS.UP"), *c.raw);
    EXPECT_EQ(count_lines(dir.file("BBS.UP")), c.count);
    if (c.raw) {
      std::optional<AppendFile> file = AppendFile::open(dir.file("BBS.UP"));
      ASSERT_TRUE(file);
      EXPECT_EQ(file->line_count(), c.count) << "the locked file counts as its path does";
    }
  }
}

TEST(CountLines, FindsTheFileIgnoringCaseAndCountsNoDevice) {
  TempDir dir;
  write_file(dir.file("bbs.up"), "a\r\nb\r\n");
  EXPECT_EQ(count_lines(dir.file("BBS.UP")), 2);
  EXPECT_EQ(count_lines("/dev/zero"), 0);
  EXPECT_EQ(count_lines(dir.prefix()), 0);
}

struct AppendCase {
  const char* name;
  std::optional<std::string> before;
  std::string text;
  std::string after;
};

TEST(AppendFile, WhereTheTextGoes) {
  const AppendCase cases[] = {
      {"missing file: created", std::nullopt, "X\nY\n", "X\r\nY\r\n"},
      {"empty file", "", "X\n", "X\r\n"},
      {"after CR LF", "a\r\n", "X\n", "a\r\nX\r\n"},
      {"joined to a last line without newline", "a\r\nb", "X\n", "a\r\nbX\r\n"},
      {"a Ctrl-Z at the end is replaced", "a\r\n\x1A", "X\n", "a\r\nX\r\n"},
      {"a Ctrl-Z alone", "\x1A", "X\n", "X\r\n"},
      {"only the last of two Ctrl-Z", "a\r\n\x1A\x1A", "X\n", "a\r\n\x1AX\r\n"},
      {"a Ctrl-Z before the last byte stays", "a\x1A\r\n", "X\n", "a\x1A\r\nX\r\n"},
      {"nothing written keeps the Ctrl-Z", "a\x1A", "", "a\x1A"},
      {"bytes kept, newline as CR LF", "", "\x81\x40\t\r\n", "\x81\x40\t\r\r\n"},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("BBS.EX");
    if (c.before) write_file(path, *c.before);
    std::optional<AppendFile> file = AppendFile::open(path);
    ASSERT_TRUE(file);
    file->write(c.text);
    EXPECT_TRUE(file->close());
    EXPECT_EQ(read_file(path), c.after);
  }
}

TEST(AppendFile, AppendsToTheFileThatExistsUnderAnotherCase) {
  TempDir dir;
  write_file(dir.file("bbs.up"), "a\r\n");
  std::optional<AppendFile> file = AppendFile::open(dir.file("BBS.UP"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->path(), dir.file("bbs.up"));
  file->write("b\n");
  ASSERT_TRUE(file->close());
  EXPECT_EQ(read_file(dir.file("bbs.up")), "a\r\nb\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "BBS.UP")) << "a second file beside it";
}

TEST(AppendFile, NothingWhenTheFileCannotBeOpened) {
  TempDir dir;
  EXPECT_FALSE(AppendFile::open(dir.file("no-such-dir/BBS.UP")));
  EXPECT_FALSE(AppendFile::open(dir.prefix()));
}

TEST(AppendFile, AWriteThatFailsReportsIt) {
  TempDir dir;
  const std::string link = dir.file("BBS.EX");
  std::filesystem::create_symlink("/dev/full", link);
  std::optional<AppendFile> file = AppendFile::open(link);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->line_count(), 0);
  file->write("DL\tPROGRAM   123,GAME.LZH\n");
  EXPECT_FALSE(file->close());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link), "/dev/full");
}

// Runs body in a child process whose files may grow to limit bytes at most; its exit status.
int with_file_size_limit(rlim_t limit, const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AppendFile, AWriteCutShortLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    std::string before;
  };
  const Case cases[] = {
      {"after a Ctrl-Z", "a\r\nb\r\n\x1A"},
      {"after CR LF", "a\r\nb\r\n"},
      {"after a line without newline", "a\r\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("BBS.UP");
    write_file(path, c.before);
    // Room for a few more bytes: the write goes partly out, then fails.
    const int status = with_file_size_limit(c.before.size() + 5, [&] {
      std::optional<AppendFile> file = AppendFile::open(path);
      if (!file) return 2;
      file->write(std::string(200, 'x') + "\n");
      return file->close() ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "the failure was not reported";
    EXPECT_EQ(read_file(path), c.before);
  }
}

TEST(AppendFile, RunsAppendingAtOnceNeverInterleave) {
  TempDir dir;
  const std::string path = dir.file("BBS.EX");
  constexpr int kProcesses = 8;
  constexpr int kLines = 40;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = ::fork();
    if (pid == 0) {
      for (int i = 0; i < kLines; ++i) {
        std::optional<AppendFile> file = AppendFile::open(path);
        if (!file) ::_exit(1);
        // Each line names the line it believes it starts: the count under the lock.
        std::string line =
            "line " + std::to_string(file->line_count() + 1) + " from " + std::to_string(p) + " ";
        line.resize(70, '.');
        file->write(line + "\n");
        if (!file->close()) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const std::string text = read_file(path);
  std::size_t at = 0;
  int number = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    ++number;
    const std::string line = text.substr(at, end - at);
    EXPECT_EQ(line.size(), 70u) << line;
    EXPECT_EQ(line.rfind("line " + std::to_string(number) + " from ", 0), 0u) << line;
    at = end + 2;
  }
  EXPECT_EQ(number, kProcesses * kLines);
  EXPECT_EQ(count_lines(path), kProcesses * kLines);
}

}  // namespace
}  // namespace tavrin
