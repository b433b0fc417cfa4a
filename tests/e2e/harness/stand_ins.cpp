/*
 * Writes shell scripts that stand in for programs, record each run and then carry out a behaviour
 * given by the test. Each run gets a numbered directory below the script's name, holding its
 * parent's pid, its arguments and copies of the files they name. runs reads these directories back
 * in order and wait_runs repeats that until enough are there.
 */
#include "harness/stand_ins.hpp"

#include <unistd.h>

#include <filesystem>
#include <thread>

namespace tavrin::e2e {

namespace fs = std::filesystem;

namespace {

// Inside single quotes the shell takes everything literally except the quote, which has to be
// written as close, escaped quote, reopen: it's becomes 'it'\''s'.
std::string sh_quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

}  // namespace

std::string StandInRun::note(std::string_view name) const {
  const fs::path path = fs::path(record) / name;
  return fs::exists(path) ? testing::read_file(path.string()) : std::string();
}

StandIns::StandIns(const RunDirectory& dir) : bin_(dir.file("bin")), records_(dir.file("records")) {
  fs::create_directories(bin_);
  fs::create_directories(records_);
}

// The behaviour is shell text that runs after the recording and can use $d, the directory of its
// run, and $rec, the one above it. It must end with a newline, because "exit 0" follows directly.
void StandIns::add(std::string_view name, std::string_view behaviour) {
  const std::string rec = records_ + "/" + std::string(name);
  // The script takes a failed mkdir for a number already in use and tries the next, so without
  // this directory its loop would never end.
  fs::create_directories(rec);
  // mkdir numbers the runs even when two programs start one at the same moment.
  const std::string script =
      "#!/bin/sh\n"
      "rec=" +
      sh_quoted(rec) +
      "\n"
      "n=0\n"
      "while ! mkdir \"$rec/$n\" 2>/dev/null; do n=$((n + 1)); done\n"
      "d=\"$rec/$n\"\n"
      "echo $PPID >\"$d/parent\"\n"
      "i=0\n"
      "for a in \"$@\"; do\n"
      "  i=$((i + 1))\n"
      "  printf '%s\\n' \"$a\" >>\"$d/arguments\"\n"
      "  if [ -f \"$a\" ]; then cp \"$a\" \"$d/file$i\"; fi\n"
      "done\n"
      ": >>\"$d/arguments\"\n"
      ": >\"$d/recorded\"\n" +
      std::string(behaviour) + "exit 0\n";
  const std::string path = bin_ + "/" + std::string(name);
  testing::write_file(path, script);
  fs::permissions(path, fs::perms::owner_all);
}

std::string StandIns::path_entry() const {
  return "PATH=" + bin_ + ":/usr/bin:/bin";
}

std::vector<StandInRun> StandIns::runs(std::string_view name) const {
  std::vector<StandInRun> runs;
  const std::string rec = records_ + "/" + std::string(name);
  for (int n = 0;; ++n) {
    const std::string dir = rec + "/" + std::to_string(n);
    // The script makes "recorded" after its notes and before the behaviour, so a run listed here
    // has complete notes but may still be going. An unfinished record ends the list, even if a
    // later one is complete.
    if (!fs::exists(dir + "/recorded")) break;
    StandInRun run;
    run.record = dir;
    run.arguments = lines_of(testing::read_file(dir + "/arguments"));
    // The script numbers arguments from 1: for "-x" and an existing "a.txt" there is no file1 but
    // a file2, which gives nullopt and then the content.
    for (std::size_t i = 1; i <= run.arguments.size(); ++i) {
      const std::string copy = dir + "/file" + std::to_string(i);
      run.files.push_back(fs::exists(copy) ? std::optional(testing::read_file(copy))
                                           : std::nullopt);
    }
    run.parent = static_cast<pid_t>(std::stol(testing::read_file(dir + "/parent")));
    runs.push_back(std::move(run));
  }
  return runs;
}

bool StandIns::wait_runs(std::string_view name, std::size_t count,
                         std::chrono::milliseconds deadline) const {
  const auto end = std::chrono::steady_clock::now() + deadline;
  // The runs are counted before the clock is looked at, so even a deadline of zero checks once.
  while (runs(name).size() < count) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Leaves an empty file in $rec for a behaviour to wait on. It stays there, so later runs of the
// same name find it at once.
void StandIns::release(std::string_view name) const {
  testing::write_file(records_ + "/" + std::string(name) + "/release", "");
}

}  // namespace tavrin::e2e
