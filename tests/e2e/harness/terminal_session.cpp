#include "harness/terminal_session.hpp"

#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace tavrin::e2e {

namespace {

using Clock = std::chrono::steady_clock;

std::string_view name_of(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

std::vector<std::string> child_environment(const std::vector<std::string>& changes,
                                           const std::string& working_directory) {
  std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  // The read marks of a run stay in its own directory, never in the user's, and so do its
  // work files, unless its configuration names a TMP_DIR.
  if (!working_directory.empty()) {
    env.push_back("XDG_STATE_HOME=" + working_directory + "/state");
    env.push_back("TMPDIR=" + working_directory);
  }
  for (const std::string& change : changes) {
    std::erase_if(env, [&](const std::string& e) { return name_of(e) == name_of(change); });
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  // Sanitizer builds read their settings from the environment.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

// ESC [ row ; column R: what the emulator answers to ESC [ 6 n.
bool is_cursor_report(std::string_view bytes) {
  // The shortest report, ESC [ 1 ; 1 R, has six bytes. In ESC [ 5 ; 12 R the part between the
  // first two bytes and the R is "5;12", digits and semicolon only, so it matches.
  if (bytes.size() < 6 || bytes.substr(0, 2) != "\x1b[" || bytes.back() != 'R') return false;
  return bytes.substr(2, bytes.size() - 3).find_first_not_of("0123456789;") == std::string::npos;
}

}  // namespace

termios user_modes() {
  int master = -1;
  int slave = -1;
  // This pair is opened only to read the modes the kernel gives a fresh terminal; the session's
  // own terminal is made later.
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error("openpty failed");
  }
  termios modes{};
  ::tcgetattr(slave, &modes);
  ::close(master);
  ::close(slave);
  modes.c_iflag |= IUTF8 | IXANY;
  modes.c_lflag |= ECHOCTL | ECHOKE;
  // Ctrl-H erases here, where the Linux default is DEL (0x7f); the speed below differs from the
  // default too.
  modes.c_cc[VERASE] = 0x08;
  modes.c_cc[VKILL] = 0x15;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  cfsetispeed(&modes, B9600);
  cfsetospeed(&modes, B9600);
  return modes;
}

TerminalSession::TerminalSession(const SessionOptions& options) : before_(user_modes()) {
  PtyOptions pty;
  pty.argv.push_back(options.program);
  for (const std::string& argument : options.arguments)
    pty.argv.push_back(argument);
  pty.working_directory = options.working_directory;
  pty.environment = child_environment(options.environment, options.working_directory);
  // Only the pseudo-terminal is told 0 x 0. The emulator below still gets the real rows and
  // columns, as it needs a screen to draw on.
  pty.rows = options.reports_no_size ? 0 : options.rows;
  pty.columns = options.reports_no_size ? 0 : options.columns;
  process_ = std::make_unique<PtyProcess>(pty, before_);
  const bool reports = options.answers_cursor_reports;
  // The callback holds `this` and uses process_, so the process is made first and the session must
  // not be moved. `reports` is copied because `options` may be gone when the callback runs.
  emulator_ = std::make_unique<Emulator>(options.rows, options.columns,
                                         [this, reports](std::string_view b) {
                                           if (!reports && is_cursor_report(b)) return;
                                           process_->write_bytes(b);
                                         });
}

void TerminalSession::take(const std::string& bytes) {
  output_ += bytes;
  emulator_->feed(bytes);
}

// The quiet period starts at the call and again with each piece of output: with 150 ms of quiet
// and a last piece after 100 ms, it returns true at about 250 ms. A program that never pauses runs
// into the deadline.
bool TerminalSession::pump(milliseconds quiet, bool require_output, milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  bool seen = !require_output;
  auto last = Clock::now();
  while (Clock::now() < end) {
    std::string bytes = process_->read_some(milliseconds(10));
    if (!bytes.empty()) {
      take(bytes);
      seen = true;
      last = Clock::now();
      continue;
    }
    if (seen && Clock::now() - last >= quiet) return true;
    // A program that has ended and said nothing more will not start talking.
    if (!seen && process_->poll_exit() && Clock::now() - last >= quiet) return false;
  }
  return false;
}

bool TerminalSession::pump_until(const std::function<bool(const Emulator&)>& ready,
                                 milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  while (Clock::now() < end) {
    auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
    // The result is ignored, as the predicate decides. Passing on the time left keeps the inner
    // wait within the whole deadline, and looking only after a pump avoids judging a half-drawn
    // frame.
    pump(milliseconds(150), false, left);
    if (ready(*emulator_)) return true;
    if (process_->poll_exit()) {
      // Output written just before the end may still be waiting in the terminal, so it is read
      // before the last verdict.
      pump(milliseconds(50), false, milliseconds(500));
      return ready(*emulator_);
    }
  }
  return false;
}

// A key that changes the screen is answered at once; one that changes nothing gets no
// answer, so waiting for one a while longer costs only those keys time. Waiting for the
// answer matters: the program throws away keys that come while it is still at work.
void TerminalSession::answer_of_key() {
  pump(milliseconds(150), true, milliseconds(1000));
}

void TerminalSession::press(Emulator::Key key, bool shift) {
  emulator_->press(key, shift);
  answer_of_key();
}

void TerminalSession::type(char32_t character) {
  emulator_->type(character);
  answer_of_key();
}

void TerminalSession::send_raw(std::string_view bytes) {
  // Goes past the emulator, so the filter for cursor reports does not apply to these bytes.
  process_->write_bytes(bytes);
  answer_of_key();
}

void TerminalSession::resize(int rows, int columns) {
  // The emulator has its new size before the program hears of the change, so the redraw lands on a
  // screen that fits it.
  emulator_->resize(rows, columns);
  process_->resize(rows, columns);
  answer_of_key();
}

bool TerminalSession::running() {
  return !process_->poll_exit().has_value();
}

ExitStatus TerminalSession::wait_exit(milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  while (Clock::now() < end) {
    std::string bytes = process_->read_some(milliseconds(10));
    if (!bytes.empty()) take(bytes);
    if (process_->poll_exit()) {
      pump(milliseconds(50), false, milliseconds(1000));
      return *process_->poll_exit();
    }
  }
  process_->send_signal(SIGKILL);
  while (!process_->poll_exit())
    ::usleep(1000);
  // Filled in by hand whatever poll_exit() gave, so a missed deadline cannot pass for a normal
  // end.
  ExitStatus killed;
  killed.signal = SIGKILL;
  return killed;
}

}  // namespace tavrin::e2e
