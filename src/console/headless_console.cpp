/*
 * Stands in for a terminal entirely in memory. The type functions queue entries in a script, and
 * read_key() moves the next entry into the input buffer only once that buffer is empty, then hands
 * out its codes one by one. Output goes the other way, appended to strings or kept as copies of
 * the grid, with counters beside them for a test to read.
 */
#include "console/headless_console.hpp"

#include "console/console_modes.hpp"
#include "console/control_sequences.hpp"
#include "text/stream_codeset.hpp"

namespace tavrin {

void HeadlessConsole::type(std::string_view text) {
  // Through uint8_t, so a lead byte such as 0x82 becomes key 0x82 and not a negative code where
  // char is signed.
  for (char c : text)
    script_.push_back(Scripted{static_cast<std::uint8_t>(c)});
}

void HeadlessConsole::type_key(int code) {
  script_.push_back(Scripted{code});
}

void HeadlessConsole::type_resize(int rows, int columns) {
  // rows must not be 0, since read_key() tells a resize from a key by it.
  script_.push_back(Scripted{0, rows, columns});
}

void HeadlessConsole::type_burst(const std::vector<int>& keys) {
  if (keys.empty()) return;
  script_.push_back(Scripted{keys.front(), 0, 0, {keys.begin() + 1, keys.end()}});
}

void HeadlessConsole::type_ahead(std::initializer_list<int> keys) {
  input_.insert(input_.end(), keys.begin(), keys.end());
}

void HeadlessConsole::present(const TextScreen& screen) {
  taken_ = true;
  ++frames_;
  last_frame_ = screen;
  history_.push_back(screen);
}

void HeadlessConsole::write_stream(TextScreen& screen, std::string_view sjis) {
  stream_ += sjis;
  // Until the first present() the text is only recorded and the console cursor stays put.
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
  errors_ += sequence::kResetColours;
}

std::string HeadlessConsole::sjis_from_terminal(std::string_view text) const {
  return sjis_from_terminal_text(text, "UTF-8");
}

int HeadlessConsole::read_key() {
  if (input_.empty()) {
    if (script_.empty()) throw RunInterrupted{0};
    Scripted next = std::move(script_.front());
    script_.pop_front();
    // The new size is stored before the code is returned, so a caller that then asks rows() gets
    // it.
    if (next.rows != 0) {
      rows_ = next.rows;
      columns_ = next.columns;
      return kTerminalChanged;
    }
    input_.push_back(next.key);
    input_.insert(input_.end(), next.burst.begin(), next.burst.end());
  }
  const int b = input_.front();
  input_.pop_front();
  return b;
}

bool HeadlessConsole::wait_for_input(int) {
  ++waits_;
  if (wait_hook_) wait_hook_(waits_);
  if (!input_.empty() || !script_.empty()) return true;
  // With a hook set, an empty script counts as a timeout, and the caller can go on polling.
  return !wait_hook_;
}

void HeadlessConsole::flush_input() {
  ++flushes_;
  flushed_keys_ += input_.size();
  input_.clear();
}

void HeadlessConsole::enter_input_mode() {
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
