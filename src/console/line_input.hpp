#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "console/console_port.hpp"
#include "console/text_screen.hpp"

namespace tavrin {

// The state of a one-line field: its text, the insertion point p (a byte index, 0 to the
// text's length) and its room: the w - 1 bytes that a field of w cells shows, or more in a
// field that scrolls. A file name takes no blanks; a search text does.
struct FieldEdit {
  std::string text;
  std::size_t p = 0;
  std::size_t capacity = 0;
  bool blanks = false;
};

// What a field takes: how many bytes (0: what its cells show) and whether blanks.
struct FieldRules {
  std::size_t capacity = 0;
  bool blanks = false;
};

enum class FieldResult { editing, accepted, cancelled };

// One key applied to the field. The cursor keys, BS and DEL step over a double-byte character
// as one, deciding it from the two bytes beside p alone; a byte from 0x21 to 0xFF (and the
// blank, where the field takes blanks) is inserted while there is room (so a double-byte
// character typed into the last byte of room keeps only its lead byte); every other key does
// nothing.
FieldResult edit_field(FieldEdit& field, int key);

// Edits a text on row y from column x, in w - 1 cells, starting empty; white (0xE1), which
// stays the current attribute. RETURN yields true, ESC false; text then holds what was typed.
// The visible cursor is off afterwards. After a size change, relayout() draws what the field
// stands in again and gives the field's new row; the text typed so far stays. A text longer
// than the cells (rules.capacity above w - 1) scrolls so that the cursor stays in sight.
bool line_input(TextScreen& screen, ConsolePort& console, int x, int y, int w, std::string& text,
                const std::function<int()>& relayout = {}, FieldRules rules = {});

// Asks for a file name in a box in the middle of the screen and gives back the cells it
// covered. Nothing when the user cancelled: ESC, or a text beginning with "*ESC*", which the
// old program could not tell from ESC. redraw_below draws the whole screen under the box
// after a size change, before the box is drawn again.
std::optional<std::string> ask_file_name(TextScreen& screen, ConsolePort& console,
                                         const std::function<void()>& redraw_below = {});
// The same box with another question on its top row (at most 53 bytes, blanks after it), for
// a text that may hold blanks and be as long as a screen row, in a field that scrolls. Nothing
// after ESC.
std::optional<std::string> ask_text(TextScreen& screen, ConsolePort& console,
                                    std::string_view title_row,
                                    const std::function<void()>& redraw_below = {});

}  // namespace tavrin
