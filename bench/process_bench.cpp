// Runs a program as a whole process on a pseudo-terminal of 80 x 25 and measures it:
//
//   process_bench until-text RUNS DIR TEXT KEYS -- PROGRAM ARGS...
//     the time from the fork until TEXT has arrived on the terminal; then KEYS are typed and
//     the process is waited for; its peak resident memory comes from wait4
//   process_bench until-exit RUNS DIR -- PROGRAM ARGS...
//     the time from the fork until the process has ended and its output is read
//
// Each figure is printed as "name value" lines: the median and the least of RUNS runs, in
// milliseconds, and the largest peak resident memory in KiB.
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  double ms = 0;
  long peak_kib = 0;
  bool ok = false;
};

pid_t start(const std::string& dir, const std::vector<std::string>& argv, int& master) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const char* env[] = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin", nullptr};
    ::execve(args[0], args.data(), const_cast<char* const*>(env));
    ::execvpe(args[0], args.data(), const_cast<char* const*>(env));
    _exit(127);
  }
  return pid;
}

// Reads what arrives within the timeout; false at the end of the output.
bool read_some(int master, std::string& seen, int timeout_ms) {
  pollfd p{master, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return true;
  char buffer[65536];
  const ssize_t got = ::read(master, buffer, sizeof buffer);
  if (got <= 0) return false;
  seen.append(buffer, static_cast<std::size_t>(got));
  return true;
}

long wait_for(pid_t pid, int master) {
  rusage usage{};
  int status = 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  std::string ignored;
  for (;;) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, &status, 0, &usage);
      return -1;
    }
    if (!read_some(master, ignored, 10)) ::usleep(1000);
    ignored.clear();
  }
  return usage.ru_maxrss;
}

Run until_text(const std::string& dir, const std::vector<std::string>& argv,
               const std::string& text, const std::string& keys) {
  Run run;
  int master = -1;
  const Clock::time_point t0 = Clock::now();
  const pid_t pid = start(dir, argv, master);
  if (pid < 0) return run;
  std::string seen;
  const Clock::time_point deadline = t0 + std::chrono::seconds(20);
  while (seen.find(text) == std::string::npos && Clock::now() < deadline) {
    if (!read_some(master, seen, 50)) break;
  }
  run.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  run.ok = seen.find(text) != std::string::npos;
  if (!run.ok) std::fprintf(stderr, "never arrived; the output ends: %s\n", seen.c_str());
  if (::write(master, keys.data(), keys.size()) < 0) run.ok = false;
  run.peak_kib = wait_for(pid, master);
  ::close(master);
  return run;
}

Run until_exit(const std::string& dir, const std::vector<std::string>& argv) {
  Run run;
  int master = -1;
  const Clock::time_point t0 = Clock::now();
  const pid_t pid = start(dir, argv, master);
  if (pid < 0) return run;
  rusage usage{};
  int status = 0;
  std::string seen;
  // The output is read as it comes, so that the program never waits on a full terminal.
  while (read_some(master, seen, 20)) {
    if (::wait4(pid, &status, WNOHANG, &usage) == pid) {
      run.ok = true;
      break;
    }
  }
  if (!run.ok) run.ok = ::wait4(pid, &status, 0, &usage) == pid;
  run.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  run.peak_kib = usage.ru_maxrss;
  ::close(master);
  return run;
}

void report(const char* name, std::vector<Run> runs) {
  std::vector<double> ms;
  long peak = 0;
  for (const Run& r : runs) {
    if (!r.ok) {
      std::printf("%s failed\n", name);
      std::exit(1);
    }
    ms.push_back(r.ms);
    peak = std::max(peak, r.peak_kib);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("median_ms %.3f\nmin_ms %.3f\npeak_kib %ld\n", ms[ms.size() / 2], ms.front(), peak);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const auto dashes = std::find(args.begin(), args.end(), "--");
  if (args.size() < 3 || dashes == args.end() || dashes + 1 == args.end()) {
    std::fprintf(stderr, "usage: see the head of process_bench.cpp\n");
    return 2;
  }
  const std::vector<std::string> program(dashes + 1, args.end());
  const int runs = std::atoi(args[1].c_str());
  const std::string& dir = args[2];
  std::vector<Run> results;
  if (args[0] == "until-text" && dashes - args.begin() == 5) {
    for (int i = 0; i < runs; ++i)
      results.push_back(until_text(dir, program, args[3], args[4]));
  } else if (args[0] == "until-exit" && dashes - args.begin() == 3) {
    for (int i = 0; i < runs; ++i)
      results.push_back(until_exit(dir, program));
  } else {
    std::fprintf(stderr, "usage: see the head of process_bench.cpp\n");
    return 2;
  }
  report(args[0].c_str(), results);
  return 0;
}
