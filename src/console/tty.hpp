#pragma once

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "console/key_decoder.hpp"
#include "console/keys.hpp"

namespace tavrin {

// How soon after an Esc that closed a box a second one counts as the same double tap.
inline constexpr std::chrono::milliseconds kRepeatedEscape{300};

// What read_key() yields, outside the bytes, when the terminal answered a cursor position
// question: take_report() gives the answer.
inline constexpr int kCursorReported = 0x201;

struct WindowSize {
  int rows = 0;
  int columns = 0;
};

// The terminal's input side: its modes, the keys it sends and the signals that end a run.
// One Tty is installed at a time; it owns nothing but the modes it saved (the fd stays open).
//
// The input mode is raw apart from ISIG: Ctrl-C still raises SIGINT, which ends the run
// through RunInterrupted, and Ctrl-Z SIGTSTP, which suspends it (platform/signals.hpp). The
// quit character is disabled. Output flags are left as the user had them. The run's signal
// handlers must be installed for the waits to be cut short.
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

  // The first call saves the modes and installs the signal handlers; every call enters the
  // input mode (again, after a restore()).
  void enter_input_mode();
  // Puts the saved modes back exactly; nothing happens before the first enter_input_mode().
  void restore();
  // More bytes for the signal handlers to send when they give the terminal back, after the
  // scrolling region, the cursor and the colours are reset (the modes the console or a child
  // may have set, the normal screen), and nothing more when empty.
  void set_signal_give_back(std::string_view more);

  // Waits for the next byte that the keys send, or yields kTerminalChanged once the window
  // changed size or the process continued after a stop. Throws RunInterrupted at the end of
  // input (signal_number 0) or when a stop signal arrived, now or since the last wait.
  int read_key();
  // Whether a byte can be read at once; takes in what the terminal has sent so far.
  bool key_waiting();
  // Waits at most timeout_ms for what read_key() gives: a key, kTerminalChanged, or the end
  // of input or a stop signal, which it throws. True when there is something.
  bool wait_for_input(int timeout_ms);
  // The cursor position the terminal reported last, once; row 0 when none came.
  KeyDecoder::CursorReport take_report();
  // Takes in what the terminal sends until a cursor report has come or the time is up.
  void wait_for_report(std::chrono::milliseconds limit);
  // Throws away everything typed ahead, decoded or not.
  void flush();
  // The Esc read last closed something: a second Esc that came within kRepeatedEscape of it
  // is dropped, so that a double tap meant for the box does not go on to the screen under it.
  void drop_repeated_escape();
  // Waits that long without reading; a stop signal cuts it short with RunInterrupted.
  void pause(std::chrono::milliseconds duration);

 private:
  struct Saved;

  void ensure_decoder();
  bool fill(int timeout_ms);
  void tell_signal_handlers();

  int fd_;
  std::string codeset_;
  std::unique_ptr<Saved> saved_;
  std::unique_ptr<KeyDecoder> decoder_;
  std::string give_back_more_;
  bool terminal_changed_ = false;
  bool in_input_mode_ = false;
  bool end_of_input_ = false;
  std::chrono::steady_clock::time_point last_input_{};
  std::chrono::steady_clock::time_point escape_came_{};  // when the last Esc read came in
  bool drop_repeated_escape_ = false;
};

}  // namespace tavrin
