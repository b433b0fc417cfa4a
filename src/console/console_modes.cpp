/*
 * Keeps the grid's state in step with the terminal's and gives the screens their keys. Cursor and
 * key line calls only set fields of the TextScreen, which reach the terminal with the next frame,
 * while set_console_attr also writes to the stream at once. Both key readers end in
 * read_shown_key, which holds a size change back until the terminal is large enough; the caller
 * then gets kKeyResize and the grid still has its old rows until adopt_terminal_size.
 */
#include "console/console_modes.hpp"

#include "console/control_sequences.hpp"

namespace tavrin {

namespace {

int grid_rows(const ConsolePort& console) {
  const int rows = console.rows();
  // Without a terminal the port reports 0 rows, and the grid gets 25.
  if (rows < 1) return 25;
  return rows > 255 ? 255 : rows;
}

}  // namespace

namespace {

int read_shown_key(ConsolePort& console) {
  const int key = console.read_key();
  if (key != kTerminalChanged) return key;
  wait_until_terminal_fits(console);
  return kKeyResize;
}

}  // namespace

void read_console_state(TextScreen& screen, const ConsolePort& console) {
  screen = TextScreen(grid_rows(console));
  screen.attr = kWhite;
  screen.fkey_line = 1;
}

void adopt_terminal_size(TextScreen& screen, const ConsolePort& console) {
  // Cells and cursor positions are not copied, so the screen has to be drawn anew afterwards.
  TextScreen resized(grid_rows(console));
  resized.attr = screen.attr;
  resized.fkey_line = screen.fkey_line;
  resized.cursor_shown = screen.cursor_shown;
  screen = std::move(resized);
}

bool terminal_fits(const ConsolePort& console) {
  return console.columns() >= kColumns && console.rows() >= kMinimumRows;
}

void cursor_on(TextScreen& screen) {
  screen.cursor_shown = true;
}
void cursor_off(TextScreen& screen) {
  screen.cursor_shown = false;
}
void sync_cursor(TextScreen& screen) {
  screen.cursor = screen.position;
}
void fkey_line_on(TextScreen& screen) {
  screen.fkey_line = 1;
}
void fkey_line_off(TextScreen& screen) {
  screen.fkey_line = 0;
}

std::string console_attr_sequence(TextAttr attr) {
  std::string seq(sequence::kCsi);
  append_sgr_params(seq, attr, {});
  seq += 'm';
  return seq;
}

void set_console_attr(TextScreen& screen, ConsolePort& console, TextAttr attr) {
  screen.attr = attr;
  console.write_stream_control(console_attr_sequence(attr));
}

std::string_view too_small_message(const ConsolePort& console) {
  return console.japanese() ? kTooSmallMessageJapanese : kTooSmallMessage;
}

void wait_until_terminal_fits(ConsolePort& console) {
  while (!terminal_fits(console)) {
    console.show_alone(too_small_message(console));
    // Keys are read and dropped here; the size is tested again only after a change, since rows()
    // and columns() hold still until then.
    while (console.read_key() != kTerminalChanged) {
    }
  }
}

int read_key(const TextScreen& screen, ConsolePort& console) {
  console.present(screen);
  return read_shown_key(console);
}

int read_next_key(const TextScreen& screen, ConsolePort& console) {
  // With three keys typed ahead, the first two calls that still find one waiting show nothing, and
  // the frame goes out once the queue is empty.
  if (!console.key_waiting()) console.present(screen);
  return read_shown_key(console);
}

void flush_keyboard(ConsolePort& console) {
  console.flush_input();
}

void enter_input_mode(InputModes& modes, ConsolePort& console, ExitHandlers& handlers) {
  if (!modes.saved) {
    modes.saved = true;
    // The handler holds references, so modes and console must outlive the handlers. It is
    // registered before the mode is entered, and only once, though each call enters the mode
    // again.
    handlers.add([&modes, &console] { restore_user_modes(modes, console); });
  }
  console.enter_input_mode();
}

void restore_user_modes(const InputModes& modes, ConsolePort& console) {
  // Does nothing before the first enter_input_mode, when there are no saved modes to put back.
  if (modes.saved) console.restore_user_modes();
}

}  // namespace tavrin
