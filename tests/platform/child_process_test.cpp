#include "platform/child_process.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/signals.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

void make_file(const std::string& path, fs::perms perms) {
  write_file(path, "#!/bin/sh\nexit 0\n");
  fs::permissions(path, perms);
}

constexpr fs::perms kExecutable = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;
constexpr fs::perms kPlain = fs::perms::owner_read | fs::perms::owner_write;

// Changes into a directory for the life of the object.
class InDirectory {
 public:
  explicit InDirectory(const fs::path& dir) : previous_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~InDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

TEST(FindProgram, TheCommandSearch) {
  TempDir root;
  const std::string a = root.file("a") + "/";
  const std::string b = root.file("b") + "/";
  fs::create_directory(a);
  fs::create_directory(b);
  make_file(a + "plain", kPlain);
  make_file(b + "plain", kExecutable);
  make_file(a + "ish", kExecutable);
  make_file(a + "EDIT.EXE", kExecutable);
  make_file(b + "edit.com", kExecutable);
  make_file(a + "Both", kExecutable);
  make_file(a + "Both.COM", kExecutable);
  make_file(b + "vz.com", kExecutable);
  make_file(b + "x.sh.COM", kExecutable);
  fs::create_directory(a + "sub");
  make_file(b + "sub", kExecutable);
  make_file(root.file("local"), kExecutable);

  const std::string path = a + ":" + b;
  struct Case {
    const char* name;
    std::string search_path;
    std::string found;  // empty: nothing
  };
  const Case cases[] = {
      {"plain", path, b + "plain"},    // not executable in a: passed over
      {"ISH", path, a + "ish"},        // case ignored
      {"EDIT", path, a + "EDIT.EXE"},  // the first directory first, then the extensions
      {"edit", path, a + "EDIT.EXE"},  // the extension's case too
      {"Both", path, a + "Both"},      // as it stands before ".COM"
      {"VZ.COM", path, b + "vz.com"},  // with an extension: as it stands only
      {"VZ", path, b + "vz.com"},      // ".COM" added
      {"x.sh", path, ""},              // an extension is never added to
      {"sub", path, b + "sub"},        // a directory is no program
      {"local", path, ""},             // the current directory is not searched
      {"local", ":" + a, ""},          // not even for an empty entry of PATH
      {"./local", path, "./local"},    // a name with a "/" is a path
      {"./LOCAL", path, "./local"},    // its last component ignores case
      {"./missing", path, ""},         // and is not looked for elsewhere
      {"", path, ""},
      {"ish", root.path().string() + "/a", a + "ish"},  // a directory without its "/"
  };
  InDirectory here(root.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + c.search_path);
    std::optional<std::string> found = find_program(c.name, c.search_path);
    EXPECT_EQ(found.value_or(""), c.found);
  }
}

TEST(RunChild, ArgumentsGoOneByOneWithoutAShell) {
  TempDir dir;
  const std::string recorder = dir.file("recorder");
  write_file(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"" +
                           dir.file("args") + "\"\n");
  fs::permissions(recorder, kExecutable);
  ChildOutcome outcome = run_child(recorder, {"a b", "", "$HOME", "'q'", ";x", "+12"});
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(read_file(dir.file("args")), "[a b]\n[]\n[$HOME]\n['q']\n[;x]\n[+12]\n");
}

TEST(RunChild, ArgumentZeroIsTheProgramText) {
  TempDir dir;
  // The shell's own argument vector, read while it still runs (":" keeps it from handing
  // its process to the last command).
  ChildOutcome outcome =
      run_child("sh", {"-c", "tr '\\0' '\\n' < /proc/$$/cmdline > '" + dir.file("argv") + "'; :"});
  ASSERT_TRUE(outcome.started);
  EXPECT_EQ(read_file(dir.file("argv")).substr(0, 6), "sh\n-c\n");
}

TEST(RunChild, AMissingProgramIsPassedOverSilently) {
  ChildOutcome outcome = run_child("/no/such/dir/VZ.COM", {"a"});
  EXPECT_FALSE(outcome.started);
  outcome = run_child("tavrin-no-such-program", {});
  EXPECT_FALSE(outcome.started);
}

TEST(RunChild, WaitsForTheChildAndKeepsItsStatus) {
  TempDir dir;
  ChildOutcome outcome =
      run_child("sh", {"-c", "sleep 0.2; echo done > '" + dir.file("out") + "'; exit 3"});
  ASSERT_TRUE(outcome.started);
  EXPECT_EQ(read_file(dir.file("out")), "done\n");
  ASSERT_TRUE(WIFEXITED(outcome.wait_status));
  EXPECT_EQ(WEXITSTATUS(outcome.wait_status), 3);
}

TEST(RunChild, TheChildStartsWithDefaultSignalsAndNoneBlocked) {
  TempDir dir;
  sigset_t block;
  sigset_t old_mask;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  sigaddset(&block, SIGTERM);
  ASSERT_EQ(sigprocmask(SIG_BLOCK, &block, &old_mask), 0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_int {};
  sigaction(SIGINT, &ignore, &old_int);

  // Read by the shell's builtins alone: a command it forked would see the shell's mask of
  // the moment it forks.
  ChildOutcome outcome =
      run_child("sh", {"-c",
                       "while read -r line; do case $line in Sig[BI]*) echo \"$line\";; esac; "
                       "done < /proc/$$/status > '" +
                           dir.file("status") + "'"});

  sigaction(SIGINT, &old_int, nullptr);
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  ASSERT_TRUE(outcome.started);
  const std::string status = read_file(dir.file("status"));
  ASSERT_EQ(status.size(), 50u) << status;
  EXPECT_EQ(status.substr(0, 25), "SigBlk:\t0000000000000000\n");
  // glibc keeps signals 32 and 33 to itself: no program can change what they do, so one whose
  // parent left them ignored passes that on (a package build's make does). Every other
  // signal is at its default.
  const unsigned long long ignored = std::stoull(status.substr(33, 16), nullptr, 16);
  EXPECT_EQ(ignored & ~((1ULL << 31) | (1ULL << 32)), 0u) << status;
}

// The run's handlers in force for one test, and no stop left behind for the next.
class RunSignals {
 public:
  RunSignals() { install_run_signals(); }
  ~RunSignals() {
    restore_run_signals();
    install_run_signals();  // clears a stop that came
    restore_run_signals();
  }
};

TEST(RunChild, CtrlCIsTheChildsWhileItRuns) {
  TempDir dir;
  RunSignals signals;
  ChildOutcome outcome =
      run_child("sh", {"-c", "kill -INT $PPID; echo on > '" + dir.file("out") + "'"});
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(read_file(dir.file("out")), "on\n");
  EXPECT_EQ(stop_signal(), 0);
}

TEST(RunChild, SigtermGoesOnToTheChildAndEndsTheRunAfterIt) {
  RunSignals signals;
  const auto start = std::chrono::steady_clock::now();
  try {
    run_child("sh", {"-c", "kill -TERM $PPID; exec sleep 10"});
    ADD_FAILURE() << "the run went on";
  } catch (const RunInterrupted& interrupted) {
    EXPECT_EQ(interrupted.signal_number, SIGTERM);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
      << "the child was not told to end";
}

TEST(RunCommandLine, TheUsersLineGoesThroughTheShell) {
  TempDir dir;
  const std::string out = dir.file("out");
  ChildOutcome outcome =
      run_command_line("echo one two > '" + out + "' && echo $((1 + 2)) >> '" + out + "'");
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(read_file(out), "one two\n3\n");
}

}  // namespace
}  // namespace tavrin
