// Scripts appended under the request lock while a program that takes no lock (the terminal
// program, the user's own >>) appends lines as fast as it can, each line plain or ending in a
// Ctrl-Z as a DOS program leaves it: afterwards every outside line is there once and whole,
// and so is every script. TAVRIN_RACE_RUNS and TAVRIN_RACE_SECONDS set the runs (3 unless
// told, at most 10) and the length of each (4 seconds, at most 20).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/append_file.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

using Clock = std::chrono::steady_clock;

// atoi gives 0 for text that is no number, so an unset, zero, negative or unreadable value all
// take the fallback. With a fallback of 3 and a most of 10, "25" gives 10 and "abc" gives 3.
int setting(const char* name, int fallback, int most) {
  const char* text = std::getenv(name);
  const int value = text != nullptr ? std::atoi(text) : 0;
  return std::min(value > 0 ? value : fallback, most);
}

constexpr int kScriptLines = 6;
constexpr int kAppenders = 2;

// Each line is padded with dots to 60 characters, so number 7 is "OUTSIDE 7 " and 50 dots. The
// number makes it unique and the fixed length makes a cut show. Even a 20-digit number fits, so
// resize does not shorten the text.
std::string outside_line(std::uint64_t n) {
  std::string line = "OUTSIDE " + std::to_string(n) + " ";
  line.resize(60, '.');
  return line;
}

// The three numbers tie a line to one place in one script, so check() can rebuild it and compare.
std::string script_line(int appender, int script, int line) {
  return "SCRIPT " + std::to_string(appender) + " " + std::to_string(script) + " " +
         std::to_string(line);
}

// lost counts outside lines not found, and fragments counts lines that match nothing expected, a
// second copy of an outside line among them. A script is whole when each of its lines was found
// exactly once.
struct Figures {
  std::uint64_t outside = 0;
  std::uint64_t lost = 0;
  std::uint64_t fragments = 0;
  int scripts = 0;
  int scripts_whole = 0;
};

// Reads the file back: lines split at CR LF, the Ctrl-Z an outside line left before the
// bytes after it passed over.
Figures check(const std::string& bytes, std::uint64_t outside, const std::vector<int>& scripts) {
  Figures f;
  f.outside = outside;
  std::vector<bool> seen(outside, false);
  std::vector<std::vector<int>> lines_of(kAppenders);
  for (int a = 0; a < kAppenders; ++a)
    lines_of[a].assign(static_cast<std::size_t>(scripts[a]) * kScriptLines, 0);
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find("\r\n", at);
    // Bytes after the last CR LF are taken as a line too; at then passes the end and the loop
    // stops.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 2;
    // Only leading Ctrl-Z bytes are dropped. One in the middle of a line stays, so the comparison
    // fails and the line counts as a fragment.
    while (!line.empty() && line.front() == '\x1A')
      line.erase(0, 1);
    if (line.empty()) continue;
    unsigned long long n = 0;
    int a = 0, s = 0, l = 0;
    char dots[64] = {};
    // sscanf only picks out the numbers and would accept extra bytes after them; comparing with
    // the rebuilt line is what proves it whole. n is checked against outside before it is used as
    // an index into seen, and %63s leaves room in dots for the final null.
    if (std::sscanf(line.c_str(), "OUTSIDE %llu %63s", &n, dots) == 2 && n < outside &&
        line == outside_line(n) && !seen[n]) {
      seen[n] = true;
    } else if (std::sscanf(line.c_str(), "SCRIPT %d %d %d", &a, &s, &l) == 3 && a >= 0 &&
               a < kAppenders && s >= 0 && s < scripts[a] && l >= 0 && l < kScriptLines &&
               line == script_line(a, s, l)) {
      ++lines_of[a][static_cast<std::size_t>(s) * kScriptLines + l];
    } else {
      ++f.fragments;
    }
  }
  for (bool s : seen)
    f.lost += s ? 0 : 1;
  for (int a = 0; a < kAppenders; ++a) {
    f.scripts += scripts[a];
    for (int s = 0; s < scripts[a]; ++s) {
      bool whole = true;
      // A count of 2 spoils a script just as 0 does, so a script written twice is not whole.
      for (int l = 0; l < kScriptLines; ++l)
        whole = whole && lines_of[a][static_cast<std::size_t>(s) * kScriptLines + l] == 1;
      f.scripts_whole += whole ? 1 : 0;
    }
  }
  return f;
}

// Starts one outside writer and the locked appenders on the same file, lets them run for length,
// and reads the file only after every thread has been joined. The joins also make the plain
// counters outside and scripts readable here without a lock.
Figures one_run(bool ctrl_z_lines, std::chrono::seconds length) {
  testing::TempDir dir;
  const std::string path = dir.file("BBS.UP");
  testing::write_file(path, "FIRST\r\n\x1A");
  std::atomic<bool> going{true};
  std::uint64_t outside = 0;
  std::thread writer([&] {
    // With O_APPEND each write goes to the end of the file as it is at that moment, whatever the
    // appenders have done to its length.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    while (going.load()) {
      const std::string line = outside_line(outside) + (ctrl_z_lines ? "\r\n\x1A" : "\r\n");
      if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
      // Counted only after the whole line was written, so check() expects exactly the numbers
      // below outside.
      ++outside;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ::close(fd);
  });
  std::vector<int> scripts(kAppenders, 0);
  std::vector<std::string> failures(kAppenders);
  std::vector<std::thread> appenders;
  const Clock::time_point end = Clock::now() + length;
  // Each thread has its own lock object and touches only its own element of scripts and failures.
  for (int a = 0; a < kAppenders; ++a) {
    appenders.emplace_back([&, a] {
      FileFailure failure;
      std::optional<RequestLock> lock = RequestLock::open(path, failure);
      if (!lock) {
        failures[a] = failure.text();
        return;
      }
      // The time is looked at between scripts, so a script already begun is finished and counted.
      while (Clock::now() < end) {
        if (!lock->take(failure)) {
          failures[a] = failure.text();
          return;
        }
        std::string text;
        // The lines end in a bare LF here, while check() splits at CR LF; the append has to turn
        // one into the other.
        for (int l = 0; l < kScriptLines; ++l)
          text += script_line(a, scripts[a], l) + "\n";
        if (!append_to_request_file(*lock, text, failure)) {
          failures[a] = failure.text();
          return;
        }
        // Raised only after the append succeeded. Lines of a script that was not counted would
        // fail s < scripts[a] and show up as fragments.
        ++scripts[a];
        lock->release();
      }
    });
  }
  for (std::thread& t : appenders)
    t.join();
  // The writer is stopped after the appenders have finished, so every script meets a competing
  // writer for as long as that writer runs.
  going = false;
  writer.join();
  for (const std::string& f : failures)
    EXPECT_EQ(f, "");
  Figures f = check(testing::read_file(path), outside, scripts);
  // check() counts this line as one fragment. If it were lost as well, 0 - 1 would wrap to a huge
  // unsigned value and the test would still fail.
  f.fragments -= 1;  // "FIRST", the file's own line
  return f;
}

class OutsideWriterRace : public ::testing::TestWithParam<bool> {};

TEST_P(OutsideWriterRace, NoLineIsLostOrCut) {
  const bool ctrl_z_lines = GetParam();
  const int runs = setting("TAVRIN_RACE_RUNS", 3, 10);
  const std::chrono::seconds length(setting("TAVRIN_RACE_SECONDS", 4, 20));
  Figures all;
  for (int run = 0; run < runs; ++run) {
    const Figures f = one_run(ctrl_z_lines, length);
    EXPECT_EQ(f.lost, 0u) << "run " << run;
    EXPECT_EQ(f.fragments, 0u) << "run " << run;
    EXPECT_EQ(f.scripts_whole, f.scripts) << "run " << run;
    // Without at least one script the checks above would hold for a run in which nothing raced.
    EXPECT_GT(f.scripts, 0);
    all.outside += f.outside;
    all.lost += f.lost;
    all.fragments += f.fragments;
    all.scripts += f.scripts;
    all.scripts_whole += f.scripts_whole;
  }
  std::cout << (ctrl_z_lines ? "lines ending in Ctrl-Z" : "plain lines") << ": " << runs
            << " runs x " << length.count() << " s, " << all.outside << " outside lines, "
            << all.lost << " lost, " << all.fragments << " fragments, " << all.scripts_whole
            << " of " << all.scripts << " scripts whole\n";
}

INSTANTIATE_TEST_SUITE_P(Lines, OutsideWriterRace, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           // The suffix becomes part of the test's name, where only letters,
                           // digits and underscores are allowed.
                           return std::string(param_info.param ? "ending_in_ctrl_z" : "plain");
                         });

}  // namespace
}  // namespace tavrin
