#include "console/tty.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "console/console_port.hpp"

namespace tavrin {

namespace {

// What the signal handlers reach. A handler gets no argument, so this is the one piece of
// state kept outside the objects: the flags they set, and the modes that the crash path puts
// back. Only the flags change while a handler can run.
struct SignalShared {
  volatile sig_atomic_t stop_signal = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t have_modes = 0;
  volatile sig_atomic_t output_is_terminal = 0;
  int fd = -1;
  termios modes{};
};
SignalShared g_signals;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int kHandledCount = 3 + 1 + 6;

// A terminal may take a moment to send the rest of a sequence; a lone ESC is only told apart
// from the start of one by this silence.
constexpr auto kSequenceGap = std::chrono::milliseconds(50);

void on_stop_signal(int sig) {
  g_signals.stop_signal = sig;
}

void on_resize_signal(int) {
  g_signals.resized = 1;
}

void on_crash_signal(int sig) {
  if (g_signals.have_modes) tcsetattr(g_signals.fd, TCSANOW, &g_signals.modes);
  if (g_signals.output_is_terminal) {
    static const char kReset[] = "\x1b[?25h\x1b[0m";
    ssize_t ignored = ::write(STDOUT_FILENO, kReset, sizeof kReset - 1);
    (void)ignored;
  }
  raise(sig);  // SA_RESETHAND has put the default action back: it runs when we return
}

termios input_mode(const termios& user) {
  termios raw = user;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  return raw;
}

void set_modes(int fd, const termios& modes) {
  while (tcsetattr(fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

sigset_t stop_and_resize_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kStopSignals)
    sigaddset(&set, sig);
  sigaddset(&set, SIGWINCH);
  return set;
}

}  // namespace

struct Tty::Saved {
  termios modes{};
  bool have_modes = false;
  int signals[kHandledCount]{};
  struct sigaction old_actions[kHandledCount] {};
  int handled = 0;

  void handle(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;  // no SA_RESTART: the wait must return with EINTR
    signals[handled] = sig;
    sigaction(sig, &action, &old_actions[handled]);
    ++handled;
  }
};

Tty::Tty(int fd, std::string codeset) : fd_(fd), codeset_(std::move(codeset)) {}

Tty::~Tty() {
  if (!saved_) return;
  if (in_input_mode_) restore();
  for (int i = 0; i < saved_->handled; ++i)
    sigaction(saved_->signals[i], &saved_->old_actions[i], nullptr);
  g_signals.have_modes = 0;
  g_signals.fd = -1;
}

bool Tty::is_terminal() const {
  return ::isatty(fd_) == 1;
}

WindowSize Tty::window_size() const {
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_row, ws.ws_col};
}

void Tty::install(const KeyTable& table) {
  if (decoder_) {
    decoder_->set_table(table);
  } else {
    decoder_ = std::make_unique<KeyDecoder>(table, codeset_);
  }
  if (!saved_) {
    saved_ = std::make_unique<Saved>();
    saved_->have_modes = tcgetattr(fd_, &saved_->modes) == 0;
    g_signals.stop_signal = 0;
    g_signals.resized = 0;
    g_signals.fd = fd_;
    g_signals.modes = saved_->modes;
    g_signals.have_modes = saved_->have_modes ? 1 : 0;
    g_signals.output_is_terminal = ::isatty(STDOUT_FILENO) == 1 ? 1 : 0;
    for (int sig : kStopSignals)
      saved_->handle(sig, on_stop_signal, 0);
    saved_->handle(SIGWINCH, on_resize_signal, 0);
    for (int sig : kCrashSignals)
      saved_->handle(sig, on_crash_signal, SA_RESETHAND);
  }
  if (saved_->have_modes) set_modes(fd_, input_mode(saved_->modes));
  in_input_mode_ = true;
}

void Tty::restore() {
  if (!saved_) return;
  if (saved_->have_modes) set_modes(fd_, saved_->modes);
  in_input_mode_ = false;
}

void Tty::check_stop() const {
  if (g_signals.stop_signal != 0) throw RunInterrupted{g_signals.stop_signal};
}

bool Tty::fill(int timeout_ms) {
  // The signals stay blocked from the flag test until ppoll waits, so that one arriving in
  // between still cuts the wait short instead of waiting for the next key.
  sigset_t blocked = stop_and_resize_set();
  sigset_t old_mask;
  pthread_sigmask(SIG_BLOCK, &blocked, &old_mask);
  if (g_signals.stop_signal != 0 || (g_signals.resized && redraw_)) {
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    return true;
  }
  pollfd p{fd_, POLLIN, 0};
  timespec limit{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
  int r = ::ppoll(&p, 1, timeout_ms < 0 ? nullptr : &limit, &old_mask);
  int poll_errno = errno;
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  if (r < 0) {
    if (poll_errno != EINTR) end_of_input_ = true;
    return true;
  }
  if (r == 0) return false;
  char buf[256];
  ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n > 0) {
    decoder_->feed(std::string_view(buf, static_cast<std::size_t>(n)));
    last_input_ = std::chrono::steady_clock::now();
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    end_of_input_ = true;  // EIO after a hang-up
  }
  return true;
}

void Tty::ensure_decoder() {
  if (!decoder_) decoder_ = std::make_unique<KeyDecoder>(program_key_table(), codeset_);
}

int Tty::read_byte() {
  ensure_decoder();
  for (;;) {
    check_stop();
    if (g_signals.resized && redraw_) {
      g_signals.resized = 0;
      redraw_();
      continue;
    }
    if (decoder_->has_output()) return decoder_->take();
    if (end_of_input_) {
      decoder_->timeout();  // a lone ESC before the end is still a key
      if (decoder_->has_output()) continue;
      throw RunInterrupted{0};
    }
    int timeout_ms = -1;
    if (decoder_->pending()) {
      auto left = last_input_ + kSequenceGap - std::chrono::steady_clock::now();
      auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      if (ms <= 0) {
        decoder_->timeout();
        continue;
      }
      timeout_ms = static_cast<int>(ms);
    }
    fill(timeout_ms);
  }
}

bool Tty::byte_waiting() {
  ensure_decoder();
  if (g_signals.stop_signal != 0) return false;
  if (!decoder_->has_output() && !end_of_input_) {
    fill(0);
    if (decoder_->pending() && std::chrono::steady_clock::now() - last_input_ >= kSequenceGap) {
      decoder_->timeout();
    }
  }
  return decoder_->has_output();
}

void Tty::flush() {
  tcflush(fd_, TCIFLUSH);
  if (decoder_) decoder_->clear();
}

bool Tty::take_resize() {
  if (!g_signals.resized) return false;
  g_signals.resized = 0;
  return true;
}

}  // namespace tavrin
