#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "console/keys.hpp"
#include "console/text_screen.hpp"
#include "platform/signals.hpp"

namespace tavrin {

// What read_key() yields, outside the key codes, when the window changed size or the process
// continued after a stop: the screen is to be laid out for the terminal's size and drawn whole.
inline constexpr int kTerminalChanged = kKeyResize;

enum class TerminalKind {
  terminal,
  not_a_terminal,  // standard input or output is a file, a pipe or /dev/null
  dumb,            // TERM=dumb: it cannot move the cursor
};

// Where the grid is shown and keys come from: the user's terminal, or a headless stand-in
// in tests. Everything the program does to the terminal goes through here.
class ConsolePort {
 public:
  virtual ~ConsolePort() = default;

  virtual TerminalKind kind() const = 0;
  // What the terminal type's terminfo entry said, where it said something: why a terminal is
  // dumb ("TERM=NAME cannot move the cursor (...)"), or how the program is drawn on a terminal
  // that lacks a part of what it sends; empty otherwise.
  virtual std::string terminal_note() const { return {}; }
  // The terminal's rows and columns, as of the last kTerminalChanged; 0 when there is no
  // terminal to draw on.
  virtual int rows() const = 0;
  virtual int columns() const = 0;

  // Shows the grid: sends what changed since the last frame. The first frame takes the
  // terminal's screen for the program.
  virtual void present(const TextScreen& screen) = 0;
  // How many columns the terminal gives the glyphs of ambiguous width (☆, box drawing), as the
  // configuration forces it: 1 or 2; 0 asks the terminal with the first frame, without waiting
  // for the answer, which the frames follow once it came. Called before the first frame.
  virtual void set_ambiguous_width(int columns) = 0;
  // Whether the terminal reports the mouse (the wheel and the buttons) while the program has
  // it: from the first frame on, and off again while a child has the terminal, while the
  // process is stopped and once the run gives the terminal back. Called before the first
  // frame.
  virtual void set_mouse(bool on) = 0;
  // Whether the screens are drawn in colour. Without (NO_COLOR), every cell, the stream and
  // the messages on standard error are in the terminal's own colours, blink, reverse video and
  // underline kept: the bar, the help, the marks and the boxes stand out by them. Called before
  // anything is written.
  virtual void set_colours(bool) {}
  // Whether the program draws on the terminal's alternate screen, so that the shell's screen
  // comes back whole while a child runs, while the process is stopped and after the run, or
  // on its one screen. Called before the first frame; a console without a terminal has but
  // the one.
  virtual void set_alternate_screen(bool) {}
  // The codeset (an iconv name) of the terminal's text, which is the locale's: what text
  // written for the user's own programs and files takes.
  virtual std::string codeset() const = 0;

  // Shift-JIS text written to standard output. Once the program has the screen it appears
  // at the console cursor of the screen, which it moves on; before that it is plain output.
  virtual void write_stream(TextScreen& screen, std::string_view sjis) = 0;
  // Text for standard error: why the program cannot run, or why it ended, written before the
  // program takes the screen or after it has given it back.
  virtual void write_error(std::string_view sjis) = 0;
  // The same in the stream's colours of attr on black, where standard error is a terminal;
  // the terminal's own colours are set again after it.
  virtual void write_error_in(TextAttr attr, std::string_view sjis) = 0;
  // An escape sequence written to standard output as it stands (the stream's colours).
  virtual void write_stream_control(std::string_view bytes) = 0;
  // Text that comes in the terminal's codeset (a log file name typed on the command line) as
  // Shift-JIS, 〓 for what has no Shift-JIS form.
  virtual std::string sjis_from_terminal(std::string_view text) const = 0;

  // Console input without echo: the next key's code (keys.hpp), a byte of typed Shift-JIS
  // text or a key's own. Waits for one, or yields kTerminalChanged; throws RunInterrupted at
  // the end of input or on a stop signal.
  virtual int read_key() = 0;
  // Whether a key is waiting already (the old input-status test).
  virtual bool key_waiting() = 0;
  // Waits at most timeout_ms for a key, a change of the terminal or a stop signal; true when
  // read_key() has something to give at once.
  virtual bool wait_for_input(int timeout_ms) = 0;
  // Waits that long with the grid as last shown, so that a notice can be read; keys pressed
  // meanwhile stay where a flush throws them away. Throws RunInterrupted on a stop signal.
  virtual void pause(std::chrono::milliseconds duration) = 0;
  // Throws away every byte and key typed ahead.
  virtual void flush_input() = 0;
  // The Esc just read closed a box or a prompt: a second Esc typed right after it (within
  // kRepeatedEscape) is the same double tap and is dropped. A console without a clock keeps
  // every key.
  virtual void drop_repeated_escape() {}

  // Saves the user's terminal modes (the first time) and puts the terminal into the program's
  // input mode.
  virtual void enter_input_mode() = 0;
  // Puts the saved modes back exactly.
  virtual void restore_user_modes() = 0;

  // Lends the terminal to a child program, showing the grid as it stands (cleared, the console
  // cursor where the child's output is to begin); the user's modes are in force until
  // take_back_from_child.
  virtual void hand_over_to_child(const TextScreen& screen) = 0;
  // Takes the terminal back from the child: the program's modes again, and the next frame
  // draws the whole grid, since the child may have left anything on the terminal.
  virtual void take_back_from_child(TextScreen& screen) = 0;
  // Right after take_back_from_child, while what the child wrote still stands on the terminal
  // (the next frame draws over it): the text on the bottom row, what the child wrote moved up
  // a row.
  virtual void show_after_child(std::string_view sjis) = 0;
  // After a size change while that text stands: the text again on the (new) bottom row, over
  // what that row held, nothing moved.
  virtual void show_after_child_again(std::string_view sjis) { show_after_child(sjis); }
  // Something else wrote over the terminal (a message of the system, a program in the
  // background): the program's modes are set again and the next frame draws the whole grid.
  // A console that keeps no picture of a terminal has nothing to do.
  virtual void repaint() {}
  // Shows a message on the cleared terminal instead of the screen, while the terminal is too
  // small for it; the next frame draws the screen whole again.
  virtual void show_alone(std::string_view sjis) = 0;

  // Gives the terminal back at the end of a run: cursor shown, colours reset, the cursor
  // left where the console cursor stands, everything sent.
  virtual void finish(const TextScreen& screen) = 0;

  // The language of the messages about the terminal itself (too small), as the locale's:
  // Japanese, else English.
  void set_japanese(bool on) { japanese_ = on; }
  bool japanese() const { return japanese_; }

 private:
  bool japanese_ = false;
};

}  // namespace tavrin
