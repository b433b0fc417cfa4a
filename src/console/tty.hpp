#pragma once

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "console/key_decoder.hpp"
#include "console/key_table.hpp"

namespace tavrin {

struct WindowSize {
  int rows = 0;
  int columns = 0;
};

// The terminal's input side: its modes, the keys it sends and the signals that end a run.
// One Tty is installed at a time; it owns nothing but the modes it saved (the fd stays open).
//
// The input mode is raw apart from ISIG: Ctrl-C still raises SIGINT, which ends the run
// through RunInterrupted. The quit and suspend characters are disabled, since stopping or
// dumping core there would leave the terminal raw. Output flags are left as the user had them.
class Tty {
 public:
  // Keys type text in the codeset given (an iconv name).
  explicit Tty(int fd = STDIN_FILENO, std::string codeset = "UTF-8");
  // Restores the saved modes if they are still changed and gives back the signal actions.
  ~Tty();
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  bool is_terminal() const;
  // Rows and columns of the terminal on the fd; zeros when it is no terminal.
  WindowSize window_size() const;

  // The first call saves the modes and installs the signal handlers; every call makes keys
  // send what the table says and enters the input mode (again, after a restore()).
  void install(const KeyTable& table);
  // Puts the saved modes back exactly; nothing happens before the first install().
  void restore();

  // Waits for the next byte that the keys send. Throws RunInterrupted at the end of input
  // (signal_number 0) or when SIGINT, SIGTERM or SIGHUP arrived, now or since the last wait.
  int read_byte();
  // Whether a byte can be read at once; takes in what the terminal has sent so far.
  bool byte_waiting();
  // Throws away everything typed ahead, decoded or not.
  void flush();

  // Whether the window changed size since the last call (SIGWINCH).
  bool take_resize();
  // Called from inside read_byte()'s wait when the window changed size, so that the screen
  // can be drawn again while the program waits for a key; take_resize() is then false.
  void on_resize(std::function<void()> redraw) { redraw_ = std::move(redraw); }

 private:
  struct Saved;

  void ensure_decoder();
  bool fill(int timeout_ms);
  void check_stop() const;

  int fd_;
  std::string codeset_;
  std::unique_ptr<Saved> saved_;
  std::unique_ptr<KeyDecoder> decoder_;
  std::function<void()> redraw_;
  bool in_input_mode_ = false;
  bool end_of_input_ = false;
  std::chrono::steady_clock::time_point last_input_{};
};

}  // namespace tavrin
