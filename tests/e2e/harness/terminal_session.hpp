#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/emulator.hpp"
#include "harness/pty_process.hpp"

namespace tavrin::e2e {

using std::chrono::milliseconds;

struct SessionOptions {
  std::string program;                 // path of the executable
  std::vector<std::string> arguments;  // after argv[0]
  std::string working_directory;
  int rows = 25;
  int columns = 80;
  // The terminal reports a size of 0 x 0, as a serial line does; the emulator keeps its size.
  bool reports_no_size = false;
  // The terminal answers a question for the cursor's position, as terminals do; without, it
  // keeps its answers to itself, as a terminal that knows no such question.
  bool answers_cursor_reports = true;
  // NAME=value entries for the program's environment, in place of the defaults of the same
  // name (TERM=xterm-256color, LANG=C.UTF-8, PATH, and XDG_STATE_HOME=working_directory/state
  // where there is one); NAME alone removes that variable.
  std::vector<std::string> environment;
};

// The modes a shell leaves on a terminal before it starts a program, with a few settings
// off the kernel's defaults, so that a program that "restores" fixed modes of its own is
// caught.
termios user_modes();

// A program running in a pseudo-terminal whose output drives an emulator. Every wait has a
// deadline, so a program that hangs fails the test instead of stopping it.
class TerminalSession {
 public:
  explicit TerminalSession(const SessionOptions& options);

  // Feeds the program's output to the emulator until it has been quiet for `quiet`. With
  // `require_output` the quiet period only counts once some output came. False when the
  // deadline passed first.
  bool pump(milliseconds quiet = milliseconds(150), bool require_output = false,
            milliseconds deadline = milliseconds(5000));
  // Pumps until the predicate holds of the screen and the program is quiet again.
  bool pump_until(const std::function<bool(const Emulator&)>& ready,
                  milliseconds deadline = milliseconds(5000));

  // A key as the terminal sends it, then the program's answer (up to a second for a key
  // that changes nothing on the screen).
  void press(Emulator::Key key, bool shift = false);
  void type(char32_t character);
  // Bytes written to the program as they stand, then its answer.
  void send_raw(std::string_view bytes);
  // The window changes size: the emulator first, then the pseudo-terminal, which tells the
  // program; then the program's answer.
  void resize(int rows, int columns);

  // Waits for the end of the program, reading its last output; kills it after the
  // deadline and reports that as a status with signal SIGKILL.
  ExitStatus wait_exit(milliseconds deadline = milliseconds(5000));
  bool running();

  const Emulator& screen() const { return *emulator_; }
  Emulator& emulator() { return *emulator_; }
  PtyProcess& process() { return *process_; }
  // Every byte the program wrote to the terminal.
  const std::string& output() const { return output_; }
  const termios& modes_before() const { return before_; }
  termios modes_now() const { return process_->slave_modes(); }

 private:
  void take(const std::string& bytes);
  void answer_of_key();

  termios before_;
  std::unique_ptr<PtyProcess> process_;
  std::unique_ptr<Emulator> emulator_;
  std::string output_;
};

}  // namespace tavrin::e2e
