#pragma once

#include <string_view>

#include "console/key_table.hpp"
#include "console/text_screen.hpp"

namespace tavrin {

// The run ends at once, as after a fatal error but without a message: the terminal's input
// has ended (hang-up) or a signal asked the program to stop.
struct RunInterrupted {
  int signal_number;  // 0 for the end of input
};

// Where the grid is shown and keys come from: the user's terminal, or a headless stand-in
// in tests. Everything the program does to the terminal goes through here.
class ConsolePort {
 public:
  virtual ~ConsolePort() = default;

  // The terminal's rows and columns at start; 0 when there is no terminal to draw on.
  virtual int rows() const = 0;
  virtual int columns() const = 0;

  // Shows the grid: sends what changed since the last frame. The first frame takes the
  // terminal's screen for the program.
  virtual void present(const TextScreen& screen) = 0;

  // Shift-JIS text written to standard output. Once the program has the screen it appears
  // at the console cursor of the screen, which it moves on; before that it is plain output.
  virtual void write_stream(TextScreen& screen, std::string_view sjis) = 0;
  // An escape sequence written to standard output as it stands (the stream's colours).
  virtual void write_stream_control(std::string_view bytes) = 0;

  // Console input without echo: the bytes that keys send under the installed table. Waits
  // for a byte; throws RunInterrupted at the end of input or on a stop signal.
  virtual int read_byte() = 0;
  // Whether a byte is waiting already (the old input-status test).
  virtual bool byte_waiting() = 0;
  // Throws away every byte and key typed ahead.
  virtual void flush_input() = 0;

  // Saves the user's terminal modes (the first time), puts the terminal into the program's
  // input mode and makes keys send what the table says.
  virtual void install_key_table(const KeyTable& table) = 0;
  // Puts the saved modes back exactly.
  virtual void restore_key_table() = 0;

  // Lends the terminal to a child program, showing the grid as it stands (cleared, the console
  // cursor where the child's output is to begin); the user's modes are in force until
  // take_back_from_child.
  virtual void hand_over_to_child(const TextScreen& screen) = 0;
  // Takes the terminal back from the child: the program's modes again, and the next frame
  // draws the whole grid, since the child may have left anything on the terminal.
  virtual void take_back_from_child(TextScreen& screen) = 0;

  // Gives the terminal back at the end of a run: cursor shown, colours reset, the cursor
  // left where the console cursor stands, everything sent.
  virtual void finish(const TextScreen& screen) = 0;
};

}  // namespace tavrin
