#pragma once

#include <cstdint>
#include <string>

#include "console/console_port.hpp"
#include "console/keys.hpp"
#include "console/text_screen.hpp"
#include "platform/exit_handlers.hpp"

namespace tavrin {

// Takes over the console's state at start: R from the terminal, the key line shown, the
// current attribute white.
void read_console_state(TextScreen& screen, const ConsolePort& console);

void cursor_on(TextScreen& screen);
void cursor_off(TextScreen& screen);
// The visible cursor goes to the current cell; the console cursor stays.
void sync_cursor(TextScreen& screen);
// The old console's key line: while it is shown the bottom row belongs to the console.
void fkey_line_on(TextScreen& screen);
void fkey_line_off(TextScreen& screen);

// The SGR sequence of an attribute: colour from bits 7-5, then ";5" blink, ";7" reverse,
// ";4" underline, in this order.
std::string console_attr_sequence(TextAttr attr);
void set_console_attr(TextScreen& screen, ConsolePort& console, TextAttr attr);

// The old screen was always 80 columns wide, and the screens need eight rows.
inline constexpr int kMinimumRows = 8;
inline constexpr std::string_view kTooSmallMessage =
    "TAVRIN >> needs a terminal of 80 columns and 8 rows.\n";
// "TAVRIN >> 80桁・8行以上の端末が必要です。"
inline constexpr std::string_view kTooSmallMessageJapanese =
    "TAVRIN >> 80\x8C\x85\x81"
    "E8\x8Ds\x88\xC8\x8F\xE3\x82\xCC\x92[\x96\x96\x82\xAA\x95K\x97v\x82\xC5\x82\xB7\x81"
    "B\n";
// The message in the language of the console's messages.
std::string_view too_small_message(const ConsolePort& console);
bool terminal_fits(const ConsolePort& console);

// Waits for a key (showing the grid first) and yields its code (keys.hpp), or kKeyResize after
// the terminal changed. While the terminal is
// too small the message stands alone on it and keys do nothing; kKeyResize comes once it is
// large enough again.
int read_key(const TextScreen& screen, ConsolePort& console);
// The same, but a key typed ahead is given at once and the grid is shown only when none is
// waiting: what a burst of keys changed goes out once, after the last of them.
int read_next_key(const TextScreen& screen, ConsolePort& console);

// While the terminal is too small, the message stands alone on it and keys do nothing.
void wait_until_terminal_fits(ConsolePort& console);

// Makes the grid as many rows as the terminal has now (at most 255), all blank; the current
// attribute and the state of the key line and the cursor carry over.
void adopt_terminal_size(TextScreen& screen, const ConsolePort& console);
void flush_keyboard(ConsolePort& console);

struct InputModes {
  bool saved = false;  // the user's modes have been taken and their restorer registered
};

// The program's input mode on the terminal; the first time, the user's modes are saved and
// their restorer is registered with the exit handlers.
void enter_input_mode(InputModes& modes, ConsolePort& console, ExitHandlers& handlers);
void restore_user_modes(const InputModes& modes, ConsolePort& console);

}  // namespace tavrin
