#include "platform/child_process.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/file_names.hpp"
#include "platform/signals.hpp"

extern char** environ;

namespace tavrin {

namespace {

bool is_executable_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The entries of a directory that match name ignoring ASCII case, in byte order.
std::vector<std::string> entries_like(const std::string& dir, std::string_view name) {
  std::vector<std::string> found;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return found;
  while (const dirent* entry = ::readdir(d)) {
    if (equal_ignoring_ascii_case(entry->d_name, name)) found.emplace_back(entry->d_name);
  }
  ::closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

std::optional<std::string> find_in(const std::string& dir, std::string_view base) {
  std::vector<std::string> candidates{std::string(base)};
  if (extension_dot(base) == std::string_view::npos) {
    candidates.push_back(std::string(base) + ".COM");
    candidates.push_back(std::string(base) + ".EXE");
  }
  for (const std::string& candidate : candidates) {
    if (is_executable_file(dir + candidate)) return dir + candidate;
    for (const std::string& entry : entries_like(dir, candidate)) {
      if (is_executable_file(dir + entry)) return dir + entry;
    }
  }
  return std::nullopt;
}

std::string default_search_path() {
  std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return "/bin:/usr/bin";
  std::string path(size, '\0');
  ::confstr(_CS_PATH, path.data(), size);
  path.resize(size - 1);
  return path;
}

// In the child, between fork and exec: every signal's default action and none blocked, as
// a program started from a shell expects.
[[noreturn]] void exec_child(const std::string& file, char* const* argv, int report_fd,
                             int input_fd) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig)
    ::sigaction(sig, &default_action, nullptr);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  int error = 0;
  if (input_fd >= 0 && ::dup2(input_fd, STDIN_FILENO) < 0) error = errno;
  if (error == 0) {
    ::execve(file.c_str(), argv, environ);
    error = errno;
  }
  ssize_t ignored = ::write(report_fd, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

// Waits for the child to end. When it stops (Ctrl-Z reached it, or it stopped itself as an
// editor does once it has given the terminal back), the program stops along with it, so that
// the shell sees the job stopped and has the terminal; continued, it sees that the child goes
// on too. Where no shell can continue them, neither stays stopped.
int wait_for(pid_t pid) {
  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (!WIFSTOPPED(status)) break;
    if (stop_can_be_continued()) ::raise(SIGSTOP);
    ::kill(pid, SIGCONT);
  }
  return status;
}

ChildOutcome spawn_and_wait(const std::string& file, const std::string& argument0,
                            const std::vector<std::string>& arguments, int input_fd = -1) {
  std::vector<std::string> texts{argument0};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts)
    argv.push_back(text.data());
  argv.push_back(nullptr);

  // The child tells through this pipe why exec failed; a pipe closed unwritten means it ran.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    ChildOutcome failed;
    failed.error = errno;
    return failed;
  }
  // No handler of the program may run in the child before its actions are the defaults.
  sigset_t all;
  sigset_t previous;
  ::sigfillset(&all);
  ::sigprocmask(SIG_SETMASK, &all, &previous);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    exec_child(file, argv.data(), report[1], input_fd);
  }
  // Before any signal can come: Ctrl-C is the child's now, and SIGTERM and SIGHUP go on to it.
  if (pid > 0) set_foreground_child(pid);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  ::close(report[1]);
  if (pid < 0) {
    const int fork_error = errno;
    ::close(report[0]);
    ChildOutcome failed;
    failed.error = fork_error;
    return failed;
  }
  int error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);

  ChildOutcome outcome;
  outcome.wait_status = wait_for(pid);
  outcome.started = got == 0;
  if (!outcome.started) outcome.error = got == sizeof error ? error : ENOEXEC;
  set_foreground_child(0);
  // A stop signal that came while the child ran ends the run now that the child is gone.
  check_stop();
  return outcome;
}

}  // namespace

std::optional<std::string> find_program(std::string_view name, std::string_view search_path) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    return find_in(std::string(directory_part(name)), last_component(name));
  }
  while (!search_path.empty()) {
    std::size_t colon = search_path.find(':');
    std::string_view dir = search_path.substr(0, colon);
    search_path =
        colon == std::string_view::npos ? std::string_view{} : search_path.substr(colon + 1);
    // An empty entry would mean the current directory, which is never searched.
    if (dir.empty()) continue;
    std::string prefix(dir);
    if (prefix.back() != '/') prefix += '/';
    if (auto found = find_in(prefix, name)) return found;
  }
  return std::nullopt;
}

std::optional<std::string> find_on_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  return find_program(name, path != nullptr ? std::string(path) : default_search_path());
}

ChildOutcome run_child(const std::string& program, const std::vector<std::string>& arguments) {
  std::optional<std::string> file = find_on_path(program);
  if (!file) {
    ChildOutcome missing;
    missing.error = ENOENT;
    return missing;
  }
  return spawn_and_wait(*file, program, arguments);
}

ChildOutcome run_command_line(const std::string& command_text,
                              const std::vector<std::string>& parameters, int input_fd) {
  std::vector<std::string> shell_arguments{"-c", command_text};
  if (!parameters.empty()) {
    // $0 as the shell names itself when it runs a text of its own.
    shell_arguments.emplace_back("/bin/sh");
    shell_arguments.insert(shell_arguments.end(), parameters.begin(), parameters.end());
  }
  ChildOutcome outcome = spawn_and_wait("/bin/sh", "/bin/sh", shell_arguments, input_fd);
  outcome.through_shell = true;
  return outcome;
}

ChildOutcome run_command_on(const std::string& command_text,
                            const std::vector<std::string>& arguments) {
  std::vector<std::string> shell_arguments{"-c", command_text + " \"$@\"", command_text};
  shell_arguments.insert(shell_arguments.end(), arguments.begin(), arguments.end());
  ChildOutcome outcome = spawn_and_wait("/bin/sh", "/bin/sh", shell_arguments);
  outcome.through_shell = true;
  return outcome;
}

int start_error(const ChildOutcome& outcome) {
  if (!outcome.started) return outcome.error != 0 ? outcome.error : ENOENT;
  if (!outcome.through_shell || !WIFEXITED(outcome.wait_status)) return 0;
  // The shell's own statuses for a command it could not find, or found and could not run.
  if (WEXITSTATUS(outcome.wait_status) == 127) return ENOENT;
  if (WEXITSTATUS(outcome.wait_status) == 126) return EACCES;
  return 0;
}

}  // namespace tavrin
