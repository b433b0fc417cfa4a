#pragma once

#include <memory>

#include "console/console_port.hpp"

namespace tavrin {

class FrameRenderer;

// What gives the terminal back at the end of a run from the program's own screen (or from the
// normal one a child had last, on_it false): the shell's screen again, the cursor shown, and
// the grid's rows above the console cursor (the farewell) written on it as lines, where they
// stay.
std::string leave_own_screen(FrameRenderer& renderer, const TextScreen& screen, bool on_it);

// The user's terminal: termios for the input mode, a few ECMA-48 sequences for the picture.
class TerminalConsole final : public ConsolePort {
 public:
  TerminalConsole();
  // Defined in the source file, where State is complete; unique_ptr cannot delete an incomplete
  // type.
  ~TerminalConsole() override;

  int rows() const override;
  int columns() const override;
  void present(const TextScreen& screen) override;
  void set_ambiguous_width(int columns) override;
  void set_mouse(bool on) override;
  void set_colours(bool on) override;
  void set_alternate_screen(bool on) override;
  std::string codeset() const override;
  void write_stream(TextScreen& screen, std::string_view sjis) override;
  void write_stream_control(std::string_view bytes) override;
  void write_error(std::string_view sjis) override;
  void write_error_in(TextAttr attr, std::string_view sjis) override;
  TerminalKind kind() const override;
  std::string terminal_note() const override;
  std::string sjis_from_terminal(std::string_view text) const override;
  int read_key() override;
  bool key_waiting() override;
  bool wait_for_input(int timeout_ms) override;
  void pause(std::chrono::milliseconds duration) override;
  void flush_input() override;
  void drop_repeated_escape() override;
  void enter_input_mode() override;
  void restore_user_modes() override;
  void hand_over_to_child(const TextScreen& screen) override;
  void take_back_from_child(TextScreen& screen) override;
  void show_after_child(std::string_view sjis) override;
  void show_after_child_again(std::string_view sjis) override;
  void repaint() override;
  void finish(const TextScreen& screen) override;
  void show_alone(std::string_view sjis) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tavrin
