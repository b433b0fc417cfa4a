// Many runs of the program at once, on logs of one base name, appending to the same upload
// script file and transfer request list for a minute under load, while two programs that take
// no lock (as the terminal program and the user's own >> do) append lines of their own to
// both: afterwards every outside line, every script and every request is whole, none is lost,
// and each editor was told the line of its own script. TAVRIN_STRESS_SECONDS sets the
// duration.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "harness/hostile_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/program_texts.hpp"
#include "harness/recording_programs.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kWorkers = 10;
constexpr int kLoadThreads = 4;
constexpr std::string_view kHandle = "STRESS";

std::chrono::seconds stress_duration() {
  const char* text = std::getenv("TAVRIN_STRESS_SECONDS");
  const int seconds = text != nullptr ? std::atoi(text) : 0;
  return std::chrono::seconds(seconds > 0 ? seconds : 60);
}

// Worker k reads RUNk.LOG: one article in SIGk from USRk000, whose title names FILEk.LZH.
std::string sig_of(int k) {
  return "SIG" + std::to_string(k);
}
std::string sender_of(int k) {
  return "USR" + std::to_string(k) + "000";
}
int num_of(int k) {
  return 10 * k + 1;
}
std::string download_line(int k) {
  std::string num = std::to_string(num_of(k));
  num.insert(0, 5 - num.size(), ' ');
  return "DL\t" + sig_of(k) + " " + num + ",FILE" + std::to_string(k) + ".LZH";
}

enum class Kind { topic, mail };

// The lines of the script each key appends, the time stamp left out; and where the editor
// is put, counted from the script's first line.
std::vector<std::string> script_of(Kind kind, int k) {
  if (kind == Kind::topic) return {";" + sig_of(k), "W", "[    ]", "", "", ""};
  return {"M", "W", sender_of(k), "Y", "N", "[    ]", "", "", ""};
}
int editor_offset(Kind kind) {
  return kind == Kind::topic ? 2 : 5;
}

struct Pressed {
  pid_t run;
  char key;
};

struct Worker {
  int k = 0;
  std::vector<Pressed> keys;
  int runs = 0;
  std::string failure;
};

// One key and its whole effect, after which the run waits for the next key.
bool press_and_wait(TerminalSession& session, const RecordingPrograms& programs, char key) {
  if (key == 'D') return key_with_notice(session);
  const pid_t pid = session.process().pid();
  const std::size_t before = programs.runs("scribe", pid).size();
  return key_through_child(
      session, static_cast<char32_t>(key),
      [&] { return programs.runs("scribe", pid).size() == before + 1; }, shows_title_list);
}

void work(Worker& worker, const RunDirectory& dir, const RecordingPrograms& programs,
          Clock::time_point end) {
  std::mt19937 random(static_cast<unsigned>(worker.k) * 7919u);
  std::uniform_int_distribution<int> keys_per_run(5, 25);
  std::uniform_int_distribution<int> which(0, 2);
  const std::string log = "RUN" + std::to_string(worker.k) + ".LOG";
  while (Clock::now() < end) {
    SessionOptions options = options_for(dir, {log});
    options.environment = {programs.path_entry()};
    TerminalSession session(options);
    if (!session.pump_until(shows_title_list, 30s)) {
      worker.failure = "no title list\n" + shown(session.screen());
      return;
    }
    for (int i = keys_per_run(random); i > 0 && Clock::now() < end; --i) {
      const char key = "MED"[which(random)];
      if (!press_and_wait(session, programs, key)) {
        worker.failure = std::string("key ") + key + " not done\n" + shown(session.screen());
        return;
      }
      worker.keys.push_back({session.process().pid(), key});
    }
    session.emulator().press(Emulator::Key::Escape);
    const ExitStatus status = session.wait_exit(30s);
    if (!status.exited || status.code != 0 ||
        !text_at(session.screen(), 1, 0, "  " + std::string(texts::kFarewell))) {
      worker.failure = "the run did not end with the farewell\n" + shown(session.screen());
      return;
    }
    if (!same_modes(session.modes_before(), session.modes_now())) {
      worker.failure = "the terminal's modes were not given back";
      return;
    }
    ++worker.runs;
  }
}

// An outside writer's line: its file, its number, and blanks to a width of 60.
std::string outside_line(char file, std::uint64_t n) {
  std::string line = std::string("OUTSIDE ") + file + " " + std::to_string(n) + " ";
  line.resize(60, '.');
  return line;
}

// Appends its lines to a file with O_APPEND and no lock, one write each, until told to stop.
struct OutsideWriter {
  OutsideWriter(std::string path, char file) : path_(std::move(path)), file_(file) {}

  void run(const std::atomic<bool>& going) {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    while (going.load()) {
      const std::string line = outside_line(file_, written) + "\r\n";
      if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
      ++written;
      // About a thousand lines a second, as a busy terminal program logs.
      std::this_thread::sleep_for(std::chrono::microseconds(900));
    }
    ::close(fd);
  }

  std::string path_;
  char file_;
  std::uint64_t written = 0;
};

// Takes the outside writer's lines out of the file's lines, checking that each is whole and
// that all of them are there, in order; the places of the others are kept for their line
// numbers.
::testing::AssertionResult outside_lines_whole(std::vector<std::string>& lines,
                                               std::vector<int>& numbers, char file,
                                               std::uint64_t written) {
  std::vector<std::string> rest;
  std::uint64_t next = 0;
  numbers.clear();
  const std::string mark = std::string("OUTSIDE ") + file + " ";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("OUTSIDE") == std::string::npos) {
      rest.push_back(lines[i]);
      numbers.push_back(static_cast<int>(i) + 1);
      continue;
    }
    if (lines[i] != outside_line(file, next)) {
      return ::testing::AssertionFailure()
             << "line " << i + 1 << " is no whole outside line " << next << ": " << lines[i];
    }
    ++next;
  }
  if (next != written) {
    return ::testing::AssertionFailure()
           << next << " of " << written << " outside lines in the file";
  }
  lines = std::move(rest);
  return ::testing::AssertionSuccess();
}

std::vector<std::string> dos_lines_of(const std::string& bytes, std::string& rest) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end = bytes.find("\r\n"); end != std::string::npos;
       end = bytes.find("\r\n", at)) {
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  rest = bytes.substr(at);
  return lines;
}

struct ScriptAt {
  int k;
  Kind kind;
  bool claimed = false;
};

// Reads what the runs wrote to the upload script file as a sequence of whole scripts, by the
// line number of their first line in the file.
::testing::AssertionResult whole_scripts(const std::vector<std::string>& lines,
                                         const std::vector<int>& numbers,
                                         std::map<int, ScriptAt>& scripts) {
  for (std::size_t i = 0; i < lines.size();) {
    int k = -1;
    Kind kind = Kind::topic;
    for (int w = 1; w <= kWorkers; ++w) {
      if (lines[i] == ";" + sig_of(w)) k = w;
      if (lines[i] == "M" && i + 2 < lines.size() && lines[i + 2] == sender_of(w)) {
        k = w;
        kind = Kind::mail;
      }
    }
    if (k < 0) return ::testing::AssertionFailure() << "no script begins at line " << numbers[i];
    std::vector<std::string> expected = script_of(kind, k);
    const std::size_t head = expected.size();
    bool whole = i + head + 4 <= lines.size();
    for (std::size_t j = 0; whole && j < head; ++j)
      whole = lines[i + j] == expected[j];
    if (whole) {
      const std::string& stamp = lines[i + head];
      whole = stamp.size() == 74 && stamp.ends_with("   " + std::string(kHandle)) &&
              lines[i + head + 1] == "^" && lines[i + head + 2] == "Y" &&
              lines[i + head + 3] == ";";
    }
    // Its lines stand together: no outside line went in between.
    whole = whole && numbers[i + head + 3] == numbers[i] + static_cast<int>(head) + 3;
    if (!whole) return ::testing::AssertionFailure() << "a broken script at line " << numbers[i];
    scripts[numbers[i]] = {k, kind};
    i += head + 4;
  }
  return ::testing::AssertionSuccess();
}

TEST(Appending, ManyRunsAtOnceLoseNoScriptAndNoRequestAndTellEachEditorItsLine) {
  RunDirectory dir;
  RecordingPrograms programs(dir.path());
  programs.add("scribe");
  dir.write_config({"EDITOR scribe", "L_OPT. +", "HANDLE " + std::string(kHandle)});
  std::vector<Worker> workers(kWorkers);
  for (int k = 1; k <= kWorkers; ++k) {
    workers[static_cast<std::size_t>(k - 1)].k = k;
    dir.write("RUN" + std::to_string(k) + ".LOG",
              LogBuilder()
                  .sig(sig_of(k))
                  .record(kNarrowHeader, num_of(k), "95/06/01", "12:00:00", sender_of(k),
                          "FILE" + std::to_string(k) + ".LZH for the stress", {"text"})
                  .bytes());
  }

  const Clock::time_point end = Clock::now() + stress_duration();
  std::atomic<bool> writing{true};
  OutsideWriter outside_up(dir.file("RUN.UP"), 'U');
  OutsideWriter outside_ex(dir.file("RUN.EX"), 'X');
  std::thread up_writer([&] { outside_up.run(writing); });
  std::thread ex_writer([&] { outside_ex.run(writing); });
  std::atomic<bool> loaded{true};
  std::vector<std::thread> load;
  for (int i = 0; i < kLoadThreads; ++i) {
    load.emplace_back([&loaded] {
      volatile unsigned spin = 0;
      while (loaded.load(std::memory_order_relaxed))
        spin = spin * 1664525u + 1013904223u;
    });
  }
  std::vector<std::thread> threads;
  for (Worker& worker : workers)
    threads.emplace_back([&, w = &worker] { work(*w, dir, programs, end); });
  for (std::thread& thread : threads)
    thread.join();
  writing = false;
  up_writer.join();
  ex_writer.join();
  loaded = false;
  for (std::thread& thread : load)
    thread.join();
  for (const Worker& worker : workers)
    ASSERT_TRUE(worker.failure.empty()) << "run of RUN" << worker.k << ".LOG: " << worker.failure;

  std::string rest;
  std::vector<std::string> up_lines = dos_lines_of(testing::read_file(dir.file("RUN.UP")), rest);
  ASSERT_TRUE(rest.empty()) << "the upload script file ends in a broken line";
  std::vector<int> numbers;
  ASSERT_TRUE(outside_lines_whole(up_lines, numbers, 'U', outside_up.written));
  std::map<int, ScriptAt> scripts;
  ASSERT_TRUE(whole_scripts(up_lines, numbers, scripts));
  std::vector<std::string> requests = dos_lines_of(testing::read_file(dir.file("RUN.EX")), rest);
  EXPECT_TRUE(rest.empty()) << "the request list ends in a broken line";
  std::vector<int> request_numbers;
  ASSERT_TRUE(outside_lines_whole(requests, request_numbers, 'X', outside_ex.written));

  int total_runs = 0;
  std::size_t total_keys = 0;
  std::size_t editor_lines_right = 0;
  for (const Worker& worker : workers) {
    SCOPED_TRACE("RUN" + std::to_string(worker.k) + ".LOG");
    total_runs += worker.runs;
    total_keys += worker.keys.size();
    std::map<pid_t, std::size_t> editor_of_run;
    std::size_t downloads = 0;
    std::size_t messages = 0;
    for (const Pressed& pressed : worker.keys) {
      if (pressed.key == 'D') {
        ++downloads;
        continue;
      }
      ++messages;
      const std::vector<std::vector<std::string>> editors = programs.runs("scribe", pressed.run);
      const std::size_t n = editor_of_run[pressed.run]++;
      ASSERT_LT(n, editors.size()) << "an editor run is missing";
      // An editor the program does not know is given the script first, with its line.
      ASSERT_EQ(editors[n].size(), 3u);
      EXPECT_EQ(editors[n][1], "RUN.UP");
      const Kind kind = pressed.key == 'M' ? Kind::mail : Kind::topic;
      const int first_line = std::stoi(editors[n][0].substr(1)) - editor_offset(kind);
      const auto script = scripts.find(first_line);
      ASSERT_NE(script, scripts.end())
          << "the editor was told line " << editors[n][0] << ", where no script begins";
      EXPECT_EQ(script->second.k, worker.k) << "the editor was put on another run's script";
      EXPECT_TRUE(script->second.kind == kind)
          << "the editor was put on a script of the other kind";
      EXPECT_FALSE(script->second.claimed) << "two editors were put on one script";
      if (script->second.k == worker.k && script->second.kind == kind && !script->second.claimed)
        ++editor_lines_right;
      script->second.claimed = true;
    }
    for (const auto& [run, used] : editor_of_run)
      EXPECT_EQ(programs.runs("scribe", run).size(), used) << "an editor ran for no key";
    EXPECT_EQ(std::count(requests.begin(), requests.end(), download_line(worker.k)),
              static_cast<std::ptrdiff_t>(downloads));
    std::size_t own_scripts = 0;
    for (const auto& [line, script] : scripts)
      own_scripts += script.k == worker.k ? 1 : 0;
    EXPECT_EQ(own_scripts, messages);
  }
  std::size_t known_requests = 0;
  for (int k = 1; k <= kWorkers; ++k)
    known_requests +=
        static_cast<std::size_t>(std::count(requests.begin(), requests.end(), download_line(k)));
  EXPECT_EQ(known_requests, requests.size()) << "a request line of no run";
  EXPECT_EQ(scripts.size() + requests.size(), total_keys);

  std::cout << "[ figures  ] " << kWorkers << " runs at once, " << total_runs << " runs in "
            << stress_duration().count() << " s, " << total_keys << " keys: " << scripts.size()
            << " scripts and " << requests.size() << " requests appended, all whole; "
            << outside_up.written << " outside lines on .UP and " << outside_ex.written
            << " on .EX, all whole; " << editor_lines_right << " of " << scripts.size()
            << " editor lines right\n";
}

}  // namespace
}  // namespace tavrin::e2e
