#include "platform/signals.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/mapped_window.hpp"
#include "platform/write_all.hpp"

namespace tavrin {

namespace {

constexpr std::size_t kPathCapacity = 4096;
constexpr int kMaxHandled = 64;
constexpr std::size_t kSequenceCapacity = 160;

// What the handlers reach. A handler gets no argument, so this is the one piece of state kept
// outside the objects: flags the handlers set, and what they need to give the terminal back
// and delete the work files, written by the program while no handler can be using it.
struct Shared {
  std::atomic<int> stop{0};
  std::atomic<int> terminal_changed{0};
  std::atomic<int> resumed{0};  // continued after the handler gave the terminal back
  std::atomic<int> child{0};
  std::atomic<int> have_terminal{0};
  std::atomic<int> output_is_terminal{0};
  int fd = -1;
  // The console's bytes: what gives the picture back (set with the modes), and what puts the
  // cursor below the picture, in two slots so that the program fills one while a handler may
  // read the other.
  char give_back[kSequenceCapacity]{};
  char cursor_below[2][kSequenceCapacity]{};
  std::atomic<int> cursor_slot{0};
  termios user_modes{};
  termios program_modes{};
  std::atomic<int> directory_fd{-1};
  std::atomic<int> parent_fd{-1};
  char files[2][kPathCapacity]{};
  char directory[kPathCapacity]{};

  bool installed = false;
  int handled[kMaxHandled]{};
  struct sigaction old_actions[kMaxHandled] {};
  int handled_count = 0;
};
Shared g_shared;

static_assert(std::atomic<int>::is_always_lock_free, "the handlers need lock-free flags");

// Every signal whose default action ends the process without a core file: the run ends the
// usual way. The real-time signals are added at install.
constexpr int kStopSignals[] = {SIGHUP,  SIGINT,  SIGTERM,   SIGPIPE, SIGALRM, SIGUSR1,
                                SIGUSR2, SIGPROF, SIGVTALRM, SIGIO,   SIGPWR,  SIGSTKFLT};
// Those whose default dumps core: the process dies, but gives the terminal back first.
// SIGBUS is one of them too, unless a window onto a file faulted (on_bus_signal).
constexpr int kCrashSignals[] = {SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,
                                 SIGFPE,  SIGSEGV, SIGXCPU, SIGSYS};

// A sequence into a slot of kSequenceCapacity bytes, cut to it, closed with a NUL.
void copy_text(char* slot, std::string_view text) {
  const std::size_t n = std::min(text.size(), kSequenceCapacity - 1);
  std::memcpy(slot, text.data(), n);
  slot[n] = '\0';
}

void write_text(const char* text) {
  write_all(STDOUT_FILENO, std::string_view(text, std::strlen(text)));
}

// The user's modes, and the scrolling region, cursor and colours as a shell expects them.
void give_terminal_back() {
  if (g_shared.have_terminal.load()) tcsetattr(g_shared.fd, TCSANOW, &g_shared.user_modes);
  if (g_shared.output_is_terminal.load()) write_text(g_shared.give_back);
}

void remove_work_files_now() {
  const int dir = g_shared.directory_fd.load();
  if (dir < 0) return;
  for (const char* file : g_shared.files) {
    if (file[0] != '\0') ::unlinkat(dir, file, 0);
  }
  const int parent = g_shared.parent_fd.load();
  if (parent >= 0 && g_shared.directory[0] != '\0') {
    ::unlinkat(parent, g_shared.directory, AT_REMOVEDIR);
  }
}

// A signal that a process sent (kill, sigqueue) rather than the terminal, which sends Ctrl-C
// and Ctrl-Z to the child as well: those reach the program alone and are passed on.
bool sent_to_program_alone(const siginfo_t* info, pid_t child) {
  return info != nullptr && info->si_code <= 0 && info->si_pid != child;
}

void on_stop_signal(int sig, siginfo_t* info, void*) {
  const int saved_errno = errno;
  const pid_t child = g_shared.child.load();
  if (child > 0) {
    // Ctrl-C is the child's to act on.
    if (sig == SIGINT) {
      if (sent_to_program_alone(info, child)) ::kill(child, SIGINT);
      errno = saved_errno;
      return;
    }
    ::kill(child, sig == SIGHUP ? SIGHUP : SIGTERM);
  }
  g_shared.stop.store(sig);
  errno = saved_errno;
}

// The parent of a process as /proc tells it ("PID (NAME) STATE PPID ..."; the name may hold
// blanks and parentheses, so the fields are read after the last ')'); 0 when it cannot be
// read. Safe in a signal handler.
pid_t parent_of(pid_t pid) {
  if (pid == ::getpid()) return ::getppid();
  char path[32] = "/proc/";
  std::size_t at = 6;
  char digits[16];
  int count = 0;
  for (auto n = static_cast<unsigned long>(pid); count == 0 || n > 0; n /= 10)
    digits[count++] = static_cast<char>('0' + n % 10);
  while (count > 0)
    path[at++] = digits[--count];
  std::memcpy(path + at, "/stat", 6);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[512];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return 0;
  const char* end = text + got;
  const char* p = end;
  while (p > text && p[-1] != ')')
    --p;
  // ") S PPID"
  if (p == text || end - p < 4) return 0;
  p += 3;
  pid_t parent = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p)
    parent = parent * 10 + (*p - '0');
  return parent;
}

}  // namespace

bool stop_can_be_continued() {
  const pid_t group = ::getpgrp();
  const pid_t session = ::getsid(0);
  pid_t pid = ::getpid();
  for (int depth = 0; depth < 64; ++depth) {
    const pid_t parent = parent_of(pid);
    if (parent <= 1 || ::getsid(parent) != session) return false;
    if (::getpgid(parent) != group) return true;
    pid = parent;
  }
  return false;
}

namespace {

void on_crash_signal(int sig) {
  if (sig == SIGQUIT && g_shared.child.load() > 0) return;
  give_terminal_back();
  remove_work_files_now();
  // The default action runs when the handler returns: a fault happens again, a raised signal
  // is delivered once it is no longer blocked.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// A fault in a window onto a file that another program cut shorter is mended there, and the
// reading goes on; any other is a crash.
void on_bus_signal(int sig, siginfo_t* info, void*) {
  const int saved_errno = errno;
  if (mend_window_fault(info)) {
    errno = saved_errno;
    return;
  }
  on_crash_signal(sig);
}

void on_suspend_signal(int, siginfo_t* info, void*) {
  const int saved_errno = errno;
  if (const pid_t child = g_shared.child.load(); child > 0) {
    // The child owns the terminal: the program stops only once the child has (the wait for
    // it sees that), and not at all when the child goes on, as an editor that catches the
    // stop may. A stop sent to the program alone is passed on; Ctrl-Z reached the child too.
    if (sent_to_program_alone(info, child)) ::kill(child, SIGTSTP);
    errno = saved_errno;
    return;
  }
  // Where no shell can continue the process, it does not stop at all (the system would not
  // stop it either): the picture stays as it is.
  if (!stop_can_be_continued()) {
    errno = saved_errno;
    return;
  }
  give_terminal_back();
  // On the terminal's one screen the shell goes on below the picture; where the picture had
  // a screen of its own, the shell's screen is back with its cursor and nothing is to move.
  if (const char* below = g_shared.cursor_below[g_shared.cursor_slot.load()];
      g_shared.output_is_terminal.load() && below[0] != '\0') {
    write_text(below);
    write_text("\r\n");
  }
  struct sigaction ours {};
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(SIGTSTP, &plain, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // the process stops here until SIGCONT
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  if (g_shared.have_terminal.load()) tcsetattr(g_shared.fd, TCSANOW, &g_shared.program_modes);
  g_shared.resumed.store(1);
  g_shared.terminal_changed.store(1);
  errno = saved_errno;
}

// Also after SIGSTOP, which cannot be caught: the shell may have changed the terminal's modes
// while the process was stopped.
void on_continue_signal(int, siginfo_t* info, void*) {
  const int saved_errno = errno;
  if (const pid_t child = g_shared.child.load(); child > 0) {
    // A child stopped along with the program goes on with it.
    if (sent_to_program_alone(info, child)) ::kill(child, SIGCONT);
    errno = saved_errno;
    return;
  }
  if (g_shared.have_terminal.load()) tcsetattr(g_shared.fd, TCSANOW, &g_shared.program_modes);
  g_shared.terminal_changed.store(1);
  errno = saved_errno;
}

void on_resize_signal(int) {
  g_shared.terminal_changed.store(1);
}

void install(int sig, const struct sigaction& action) {
  if (g_shared.handled_count >= kMaxHandled) return;
  const int slot = g_shared.handled_count;
  if (sigaction(sig, &action, &g_shared.old_actions[slot]) == 0) {
    g_shared.handled[slot] = sig;
    ++g_shared.handled_count;
  }
}

void handle(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: waits and reads must return with EINTR
  install(sig, action);
}

// The same for a handler that looks at who sent the signal.
void handle_info(int sig, void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  install(sig, action);
}

void copy_path(char* to, const std::string& from) {
  if (from.size() >= kPathCapacity) {
    to[0] = '\0';
    return;
  }
  std::memcpy(to, from.c_str(), from.size() + 1);
}

}  // namespace

void install_run_signals() {
  if (g_shared.installed) return;
  g_shared.installed = true;
  g_shared.stop.store(0);
  g_shared.terminal_changed.store(0);
  g_shared.resumed.store(0);
  for (int sig : kStopSignals)
    handle_info(sig, on_stop_signal);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    handle_info(sig, on_stop_signal);
  for (int sig : kCrashSignals)
    handle(sig, on_crash_signal);
  handle_info(SIGBUS, on_bus_signal);
  // A write past the file-size limit (ulimit -f) must fail, so that an append is taken back,
  // rather than kill the run with half a script in the file.
  handle(SIGXFSZ, SIG_IGN);
  handle_info(SIGTSTP, on_suspend_signal);
  handle_info(SIGCONT, on_continue_signal);
  handle(SIGWINCH, on_resize_signal);
}

void restore_run_signals() {
  if (!g_shared.installed) return;
  for (int i = g_shared.handled_count - 1; i >= 0; --i)
    sigaction(g_shared.handled[i], &g_shared.old_actions[i], nullptr);
  g_shared.handled_count = 0;
  g_shared.installed = false;
}

int stop_signal() {
  return g_shared.stop.load();
}

void check_stop() {
  if (const int sig = g_shared.stop.load(); sig != 0) throw RunInterrupted{sig};
}

bool take_terminal_changed() {
  return g_shared.terminal_changed.exchange(0) != 0;
}

bool take_resumed() {
  return g_shared.resumed.exchange(0) != 0;
}

sigset_t wake_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kStopSignals)
    sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    sigaddset(&set, sig);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGCONT);
  return set;
}

void set_terminal_for_signals(int fd, const termios& user_modes, const termios& program_modes,
                              std::string_view give_back) {
  g_shared.have_terminal.store(0);
  g_shared.output_is_terminal.store(0);
  g_shared.fd = fd;
  g_shared.user_modes = user_modes;
  g_shared.program_modes = program_modes;
  copy_text(g_shared.give_back, give_back);
  g_shared.output_is_terminal.store(give_back.empty() ? 0 : 1);
  g_shared.have_terminal.store(1);
}

void clear_terminal_for_signals() {
  g_shared.have_terminal.store(0);
  g_shared.output_is_terminal.store(0);
}

void set_cursor_below_picture_for_signals(std::string_view sequence) {
  const int slot = 1 - g_shared.cursor_slot.load();
  copy_text(g_shared.cursor_below[slot], sequence);
  g_shared.cursor_slot.store(slot);
}

void set_work_files_for_signals(int directory_fd, const std::string& first,
                                const std::string& second, int parent_fd,
                                const std::string& directory_name) {
  g_shared.directory_fd.store(-1);
  copy_path(g_shared.files[0], first);
  copy_path(g_shared.files[1], second);
  copy_path(g_shared.directory, directory_name);
  g_shared.parent_fd.store(parent_fd);
  g_shared.directory_fd.store(directory_fd);
}

void set_foreground_child(pid_t pid) {
  g_shared.child.store(pid);
}

}  // namespace tavrin
