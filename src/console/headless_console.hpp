#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/console_port.hpp"

namespace tavrin {

// A console without a terminal, for tests: keys come from a script, the stream is recorded,
// frames are counted. Each scripted key arrives when the program waits for input with
// nothing typed ahead, so a flush never loses one; type_ahead() puts keys in the buffer at
// once, to be flushed. When the script runs dry, input has ended.
class HeadlessConsole final : public ConsolePort {
 public:
  explicit HeadlessConsole(int rows = 25, int columns = 80) : rows_(rows), columns_(columns) {}

  // Scripts keys: each byte of text is a key, a code of type_key() one too.
  void type(std::string_view text);
  void type_key(int code);
  void type_ahead(std::initializer_list<int> keys);
  // Keys that arrive together when the script reaches this point, as over a slow link: the
  // program finds the rest waiting after reading the first.
  void type_burst(const std::vector<int>& keys);
  // The window takes a new size when the script reaches this point.
  void type_resize(int rows, int columns);
  void set_kind(TerminalKind kind) { kind_ = kind; }

  TerminalKind kind() const override { return kind_; }
  int rows() const override { return rows_; }
  int columns() const override { return columns_; }
  void present(const TextScreen& screen) override;
  void set_ambiguous_width(int columns) override { ambiguous_width_ = columns; }
  int ambiguous_width() const { return ambiguous_width_; }
  void set_mouse(bool on) override { mouse_ = on; }
  bool mouse() const { return mouse_; }
  std::string codeset() const override { return "UTF-8"; }
  void write_stream(TextScreen& screen, std::string_view sjis) override;
  void write_stream_control(std::string_view bytes) override { stream_ += bytes; }
  void write_error(std::string_view sjis) override { errors_ += sjis; }
  // Recorded as the colour's sequence, the text and a reset.
  void write_error_in(TextAttr attr, std::string_view sjis) override;
  // As from a UTF-8 terminal.
  std::string sjis_from_terminal(std::string_view text) const override;
  int read_key() override;
  bool key_waiting() override { return !input_.empty(); }
  // Does not wait: the wait hook, when set, runs instead (a test lets another run's lock go
  // there). True when a key is scripted, or when the script has run dry and no hook is set,
  // so that the end of input ends the run.
  bool wait_for_input(int timeout_ms) override;
  void set_wait_hook(std::function<void(int wait)> hook) { wait_hook_ = std::move(hook); }
  int waits() const { return waits_; }
  void pause(std::chrono::milliseconds duration) override {
    pauses_.push_back({duration, frames_});
  }
  void flush_input() override;
  void enter_input_mode() override;
  void restore_user_modes() override { ++restores_; }
  void hand_over_to_child(const TextScreen& screen) override;
  void take_back_from_child(TextScreen& screen) override;
  // Recorded in the stream.
  void show_after_child(std::string_view sjis) override { stream_ += sjis; }
  void repaint() override { ++repaints_; }
  void finish(const TextScreen& screen) override;
  void show_alone(std::string_view sjis) override { alone_.emplace_back(sjis); }

  // Everything written to standard output, Shift-JIS text and escape sequences in order.
  const std::string& stream() const { return stream_; }
  // Everything written to standard error, in the same way.
  const std::string& errors() const { return errors_; }
  int frames() const { return frames_; }
  int installs() const { return installs_; }
  int saves() const { return saves_; }
  int restores() const { return restores_; }
  int flushes() const { return flushes_; }
  bool finished() const { return finished_; }
  const TextScreen& last_frame() const { return last_frame_; }
  // Every frame shown, in order.
  const std::vector<TextScreen>& frame_history() const { return history_; }
  // The grid as each child program was given the terminal, in order.
  const std::vector<TextScreen>& hand_overs() const { return hand_overs_; }
  int take_backs() const { return take_backs_; }
  // How often the whole terminal was to be drawn again.
  int repaints() const { return repaints_; }
  // Whether a child has the terminal now.
  bool lent_to_child() const { return lent_; }
  // What show_alone() showed, in order.
  const std::vector<std::string>& shown_alone() const { return alone_; }
  // Keys that a flush threw away.
  std::size_t flushed_keys() const { return flushed_keys_; }
  // Each pause, and how many frames had been shown when it began.
  struct Pause {
    std::chrono::milliseconds duration;
    int after_frames;
  };
  const std::vector<Pause>& pauses() const { return pauses_; }

 private:
  struct Scripted {
    int key = 0;
    int rows = 0;  // a resize when not 0
    int columns = 0;
    std::vector<int> burst = {};  // keys that arrive with this one
  };

  int rows_;
  int columns_;
  TerminalKind kind_ = TerminalKind::terminal;
  std::deque<Scripted> script_;
  std::vector<std::string> alone_;
  std::deque<int> input_;
  std::string stream_;
  std::string errors_;
  TextScreen last_frame_{25};
  std::vector<TextScreen> history_;
  std::vector<TextScreen> hand_overs_;
  std::vector<Pause> pauses_;
  int take_backs_ = 0;
  int repaints_ = 0;
  int ambiguous_width_ = -1;  // not set
  bool lent_ = false;
  bool mouse_ = false;
  int frames_ = 0;
  int installs_ = 0;
  int saves_ = 0;
  int restores_ = 0;
  int flushes_ = 0;
  std::size_t flushed_keys_ = 0;
  std::function<void(int)> wait_hook_;
  int waits_ = 0;
  bool finished_ = false;
  bool taken_ = false;
};

}  // namespace tavrin
