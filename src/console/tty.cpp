/*
 * Reads keys from a terminal descriptor and switches its termios modes between the user's and the
 * program's. Bytes enter through fill alone, which feeds them to the key decoder; the key and
 * report methods then test or empty that decoder. The time of the last input decides when an
 * unfinished sequence is given up as a lone ESC. Entering input mode for the first time saves the
 * user's modes, which restore and the signal handlers' copy depend on.
 */
#include "console/tty.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "console/console_port.hpp"
#include "console/control_sequences.hpp"
#include "platform/signals.hpp"

namespace tavrin {

namespace {

// A terminal may take a moment to send the rest of a sequence; a lone ESC is only told apart
// from the start of one by this silence.
constexpr auto kSequenceGap = std::chrono::milliseconds(50);

// Starts from the user's modes, so flags not named here, such as ISIG and OPOST, stay as the user
// had them. With ICRNL off, Enter arrives as a carriage return, not a newline.
termios input_mode(const termios& user) {
  termios raw = user;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  // A read returns as soon as one byte is there; time limits come from ppoll instead.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Ctrl-\ would dump core; Ctrl-Z suspends the program as in any full-screen program.
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  return raw;
}

// Tries again only when a signal interrupted the call; another error ends the loop unreported.
// TCSANOW leaves typed input that is still unread in place.
void set_modes(int fd, const termios& modes) {
  while (tcsetattr(fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

}  // namespace

struct Tty::Saved {
  termios modes{};
  bool have_modes = false;
};

Tty::Tty(int fd, std::string codeset) : fd_(fd), codeset_(std::move(codeset)) {}

Tty::~Tty() {
  // Without an earlier enter_input_mode there is nothing to undo. Otherwise the handlers' copy is
  // cleared last, so it is still set while the modes are being put back.
  if (!saved_) return;
  if (in_input_mode_) restore();
  clear_terminal_for_signals();
}

bool Tty::is_terminal() const {
  return ::isatty(fd_) == 1;
}

WindowSize Tty::window_size() const {
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_row, ws.ws_col};
}

void Tty::enter_input_mode() {
  ensure_decoder();
  // The modes are read on the first call alone: a later read made in input mode would take the
  // program's own modes for the user's.
  if (!saved_) {
    saved_ = std::make_unique<Saved>();
    saved_->have_modes = tcgetattr(fd_, &saved_->modes) == 0;
    tell_signal_handlers();
  }
  if (saved_->have_modes) set_modes(fd_, input_mode(saved_->modes));
  in_input_mode_ = true;
}

void Tty::tell_signal_handlers() {
  // Text given to set_signal_give_back before the first enter_input_mode waits in its member; that
  // call then passes it on through here.
  if (!saved_ || !saved_->have_modes) return;
  std::string give_back;
  if (::isatty(STDOUT_FILENO) == 1) {
    // Setting the scrolling region back homes the cursor: the console's bytes come after it
    // (leaving the alternate screen puts the cursor back where the shell had it).
    give_back = sequence::kWholeScreenScrolls;
    give_back += sequence::kShowCursor;
    give_back += sequence::kResetColours;
    give_back += give_back_more_;
  }
  set_terminal_for_signals(fd_, saved_->modes, input_mode(saved_->modes), give_back);
}

void Tty::set_signal_give_back(std::string_view more) {
  give_back_more_ = more;
  tell_signal_handlers();
}

void Tty::restore() {
  if (!saved_) return;
  if (saved_->have_modes) set_modes(fd_, saved_->modes);
  in_input_mode_ = false;
}

// Returns false only when the time ran out. True may mean bytes, a signal, a changed terminal or
// the end of input, so callers must test the state again.
bool Tty::fill(int timeout_ms) {
  // The signals stay blocked from the flag test until ppoll waits, so that one arriving in
  // between still cuts the wait short instead of waiting for the next key.
  sigset_t blocked = wake_signals();
  sigset_t old_mask;
  pthread_sigmask(SIG_BLOCK, &blocked, &old_mask);
  // Kept in a member because the change may be noticed in a wait that cannot report it; read_key
  // hands it out later.
  if (take_terminal_changed()) terminal_changed_ = true;
  if (stop_signal() != 0 || terminal_changed_) {
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    return true;
  }
  pollfd p{fd_, POLLIN, 0};
  // 1500 ms becomes 1 s and 500000000 ns; a negative timeout passes no limit at all.
  timespec limit{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
  int r = ::ppoll(&p, 1, timeout_ms < 0 ? nullptr : &limit, &old_mask);
  // Copied at once, before a later call can change errno.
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
  if (!decoder_) decoder_ = std::make_unique<KeyDecoder>(codeset_);
}

int Tty::read_key() {
  ensure_decoder();
  for (;;) {
    // The order matters: a stop comes first, then a changed terminal, a cursor report, decoded
    // keys, and the end of input only once the decoder has no key left.
    check_stop();
    if (terminal_changed_ || take_terminal_changed()) {
      terminal_changed_ = false;
      return kTerminalChanged;
    }
    if (decoder_->has_report()) return kCursorReported;
    if (decoder_->has_output()) {
      const int key = decoder_->take();
      // The request holds for one key: whichever key is taken next clears it, and only an ESC that
      // came within kRepeatedEscape of the previous one is dropped.
      const bool armed = drop_repeated_escape_;
      drop_repeated_escape_ = false;
      if (key != kKeyEsc) return key;
      const bool repeated = armed && last_input_ - escape_came_ < kRepeatedEscape;
      escape_came_ = last_input_;
      if (repeated) continue;
      return key;
    }
    if (end_of_input_) {
      decoder_->timeout();  // a lone ESC before the end is still a key
      if (decoder_->has_output()) continue;
      throw RunInterrupted{0};
    }
    int timeout_ms = -1;
    if (decoder_->pending()) {
      auto left = last_input_ + kSequenceGap - std::chrono::steady_clock::now();
      // If the last byte came 20 ms ago, 30 ms remain. Rounding up turns 0.4 ms into 1, so the
      // sequence is not given up before the gap is over.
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

void Tty::drop_repeated_escape() {
  drop_repeated_escape_ = true;
}

bool Tty::key_waiting() {
  ensure_decoder();
  // A pending stop hides even a key already decoded.
  if (stop_signal() != 0) return false;
  if (!decoder_->has_output() && !end_of_input_) {
    fill(0);
    // fill(0) does not wait, so a lone ESC shows up as a key in a later call, once 50 ms have
    // passed.
    if (decoder_->pending() && std::chrono::steady_clock::now() - last_input_ >= kSequenceGap) {
      decoder_->timeout();
    }
  }
  return decoder_->has_output();
}

bool Tty::wait_for_input(int timeout_ms) {
  ensure_decoder();
  auto ready = [this] {
    return decoder_->has_output() || end_of_input_ || terminal_changed_ || stop_signal() != 0;
  };
  if (ready()) return true;
  // Waits once at most: bytes that do not yet make a key can end the wait early with false.
  fill(timeout_ms);
  if (decoder_->pending() && std::chrono::steady_clock::now() - last_input_ >= kSequenceGap) {
    decoder_->timeout();
  }
  return ready();
}

void Tty::pause(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  for (;;) {
    // Blocked from the flag test until ppoll waits, as in fill().
    sigset_t blocked = wake_signals();
    sigset_t old_mask;
    pthread_sigmask(SIG_BLOCK, &blocked, &old_mask);
    // Worked out anew each round, since a signal that is no stop cuts ppoll short and the rest
    // must still be waited. Input is not watched, so typed keys stay unread.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (stop_signal() != 0 || left.count() <= 0) {
      pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
      break;
    }
    const timespec limit{static_cast<time_t>(left.count() / 1000),
                         static_cast<long>(left.count() % 1000) * 1000000L};
    ::ppoll(nullptr, 0, &limit, &old_mask);
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  }
  check_stop();
}

void Tty::wait_for_report(std::chrono::milliseconds limit) {
  ensure_decoder();
  const auto end = std::chrono::steady_clock::now() + limit;
  // Keys that arrive meanwhile stay in the decoder for read_key. The caller is not told whether a
  // report came.
  while (!decoder_->has_report() && !end_of_input_ && stop_signal() == 0) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !fill(static_cast<int>(left.count()))) break;
  }
}

KeyDecoder::CursorReport Tty::take_report() {
  ensure_decoder();
  return decoder_->take_report();
}

void Tty::flush() {
  // Input can wait in two places, the terminal's queue and the decoder, so both are emptied.
  tcflush(fd_, TCIFLUSH);
  if (decoder_) decoder_->clear();
}

}  // namespace tavrin
