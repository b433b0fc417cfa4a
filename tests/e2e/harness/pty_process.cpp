/*
 * Runs a program on a pseudo-terminal while the test plays the terminal. The constructor opens the
 * pair and forks; after that, bytes pass through the master descriptor and the modes are read
 * through the slave. hang_up sets the master to -1, which the reading and writing methods check
 * before they use it. poll_exit stores the exit status once, and the stored status tells
 * send_signal and the destructor that the pid has been reaped and is no longer theirs to signal.
 */
#include "harness/pty_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace tavrin::e2e {

namespace {

// The pointers lead into the given strings, so these must outlive the result and stay unchanged
// until execve; the null at the end is how execve finds the end of the list.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (const std::string& s : strings)
    out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

// Exit code and signal exclude each other: exit(3) gives exited and code 3, while a child ended by
// SIGKILL gives signal 9 and keeps code at -1.
ExitStatus decode(int raw) {
  ExitStatus status;
  if (WIFEXITED(raw)) {
    status.exited = true;
    status.code = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    status.signal = WTERMSIG(raw);
  }
  return status;
}

}  // namespace

PtyProcess::PtyProcess(const PtyOptions& options, const termios& initial_modes) {
  if (options.argv.empty()) throw std::invalid_argument("no program to run");
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  termios modes = initial_modes;
  if (::openpty(&master_, &slave_, nullptr, &modes, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);

  // Everything the child needs is made before fork: after it only system calls run.
  std::vector<char*> argv = c_strings(options.argv);
  std::vector<char*> envp = c_strings(options.environment);
  const char* directory = options.working_directory.c_str();
  // The child gets a duplicate for login_tty to use up, and slave_ itself closes on exec, so that
  // the program holds the terminal only as its standard descriptors.
  int child_slave = ::dup(slave_);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(master_);
    // login_tty makes the slave the controlling terminal of a new session and its descriptors 0 to
    // 2. A failure ends in _exit, not exit, which would flush the stdio buffers copied from the
    // parent. Status 126 means the setup failed, 127 that execve did.
    if (::login_tty(child_slave) != 0) ::_exit(126);
    if (directory[0] != '\0' && ::chdir(directory) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(child_slave);
}

PtyProcess::~PtyProcess() {
  // A child not reaped yet is killed and then waited for, as the kill alone would leave a zombie.
  if (!status_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

std::string PtyProcess::read_some(std::chrono::milliseconds timeout) {
  // After hang_up the call still uses up its timeout, so that a loop polling for output keeps its
  // pace instead of spinning.
  if (master_ < 0) {
    ::usleep(static_cast<useconds_t>(timeout.count()) * 1000);
    return {};
  }
  pollfd fd{master_, POLLIN, 0};
  int ready = ::poll(&fd, 1, static_cast<int>(timeout.count()));
  // Timeout, error and hang-up without data all give an empty string, so an empty result does not
  // mean that the child has ended; poll_exit tells that.
  if (ready <= 0 || !(fd.revents & POLLIN)) return {};
  char buffer[4096];
  ssize_t got = ::read(master_, buffer, sizeof buffer);
  if (got <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(got));
}

void PtyProcess::write_bytes(std::string_view bytes) {
  // A write may take only part of the bytes: what went out is dropped from the front and the rest
  // is tried again.
  while (master_ >= 0 && !bytes.empty()) {
    ssize_t put = ::write(master_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

termios PtyProcess::slave_modes() const {
  termios modes{};
  if (::tcgetattr(slave_, &modes) != 0) throw std::runtime_error("tcgetattr on the slave failed");
  return modes;
}

std::optional<ExitStatus> PtyProcess::poll_exit() {
  // A child can be reaped only once, so the stored status has to answer every later call.
  if (status_) return status_;
  int raw = 0;
  if (::waitpid(pid_, &raw, WNOHANG) == pid_) status_ = decode(raw);
  return status_;
}

void PtyProcess::send_signal(int signal_number) {
  if (!status_) ::kill(pid_, signal_number);
}

void PtyProcess::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtyProcess::hang_up() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

std::string describe_modes(const termios& modes) {
  char text[64];
  std::snprintf(text, sizeof text, "%x:%x:%x:%x:%x", modes.c_iflag, modes.c_oflag, modes.c_cflag,
                modes.c_lflag, static_cast<unsigned>(modes.c_line));
  std::string out = text;
  for (cc_t c : modes.c_cc) {
    std::snprintf(text, sizeof text, ":%x", static_cast<unsigned>(c));
    out += text;
  }
  std::snprintf(text, sizeof text, " ispeed %u ospeed %u",
                static_cast<unsigned>(cfgetispeed(&modes)),
                static_cast<unsigned>(cfgetospeed(&modes)));
  return out + text;
}

bool same_modes(const termios& a, const termios& b) {
  // Field by field, because comparing the memory of the structs would also compare padding.
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
      a.c_lflag != b.c_lflag || a.c_line != b.c_line) {
    return false;
  }
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace tavrin::e2e
