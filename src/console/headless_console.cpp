#include "console/headless_console.hpp"

#include "console/console_modes.hpp"
#include "console/stream_codeset.hpp"

namespace tavrin {

void HeadlessConsole::type(std::string_view text) {
  for (char c : text)
    script_.push_back(Scripted{std::string(1, c)});
}

void HeadlessConsole::type_key(int code) {
  if (code > 0xFF) {
    script_.push_back(Scripted{std::string{'\xFF', static_cast<char>(code - 0x100)}});
  } else {
    script_.push_back(Scripted{std::string(1, static_cast<char>(code))});
  }
}

void HeadlessConsole::type_resize(int rows, int columns) {
  script_.push_back(Scripted{{}, rows, columns});
}

void HeadlessConsole::type_ahead(std::string_view bytes) {
  for (char c : bytes)
    input_.push_back(static_cast<std::uint8_t>(c));
}

void HeadlessConsole::present(const TextScreen& screen) {
  taken_ = true;
  ++frames_;
  last_frame_ = screen;
  history_.push_back(screen);
}

void HeadlessConsole::write_stream(TextScreen& screen, std::string_view sjis) {
  stream_ += sjis;
  if (!taken_) return;
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    auto b = static_cast<std::uint8_t>(sjis[i]);
    if (b == '\n') {
      screen.console_x = 0;
      ++screen.console_y;
    } else if (is_double_at(sjis, i)) {
      screen.console_x += 2;
      ++i;
    } else {
      ++screen.console_x;
    }
  }
}

void HeadlessConsole::write_error_in(TextAttr attr, std::string_view sjis) {
  errors_ += console_attr_sequence(attr);
  errors_ += sjis;
  errors_ += "\x1b[0m";
}

std::string HeadlessConsole::sjis_from_terminal(std::string_view text) const {
  return sjis_from_terminal_text(text, "UTF-8");
}

int HeadlessConsole::read_byte() {
  if (input_.empty()) {
    if (script_.empty()) throw RunInterrupted{0};
    Scripted next = std::move(script_.front());
    script_.pop_front();
    if (next.rows != 0) {
      rows_ = next.rows;
      columns_ = next.columns;
      return kTerminalChanged;
    }
    type_ahead(next.bytes);
  }
  std::uint8_t b = input_.front();
  input_.pop_front();
  return b;
}

void HeadlessConsole::flush_input() {
  ++flushes_;
  flushed_bytes_ += input_.size();
  input_.clear();
}

void HeadlessConsole::install_key_table(const KeyTable&) {
  if (installs_ == 0) ++saves_;
  ++installs_;
}

void HeadlessConsole::hand_over_to_child(const TextScreen& screen) {
  hand_overs_.push_back(screen);
  lent_ = true;
}

void HeadlessConsole::take_back_from_child(TextScreen&) {
  ++take_backs_;
  lent_ = false;
}

void HeadlessConsole::finish(const TextScreen& screen) {
  finished_ = true;
  last_frame_ = screen;
}

}  // namespace tavrin
