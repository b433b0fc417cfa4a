#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_port.hpp"
#include "console/line_input.hpp"
#include "console/text_screen.hpp"
#include "screens/command.hpp"

namespace tavrin {

// Edits a text on row y from column x, in w - 1 cells, starting empty; white (0xE1), which
// stays the current attribute. RETURN yields true, ESC false; text then holds what was typed.
// The visible cursor is off afterwards. After a size change, redraw draws the screen and over
// what the field stands in again, which sets y to the field's new row; the text typed so far
// stays. A text longer than the cells (rules.capacity above w - 1) scrolls so that the cursor
// stays in sight.
bool line_input(TextScreen& screen, ConsolePort& console, int x, const int& y, int w,
                std::string& text, const RedrawScreen& redraw = {},
                const std::function<void()>& over = {}, FieldRules rules = {});

// Asks for a file name in a box in the middle of the screen and gives back the cells it
// covered. Nothing when the user cancelled: ESC, or a text beginning with "*ESC*", which the
// old program could not tell from ESC. redraw draws the whole screen under the box after a
// size change, before the box is drawn again.
std::optional<std::string> ask_file_name(TextScreen& screen, ConsolePort& console,
                                         const RedrawScreen& redraw = {});
// The same box with another question on its top row (at most 53 bytes, blanks after it), for
// a text that may hold blanks and be as long as a screen row, in a field that scrolls. Nothing
// after ESC.
std::optional<std::string> ask_text(TextScreen& screen, ConsolePort& console,
                                    std::string_view title_row, const RedrawScreen& redraw = {});

// Asks a question on the key-help line, in the line's colour, and waits for one key: Y or y
// answers yes, any other key no. The line is the screen's again at the next draw. A size
// change meanwhile draws the screen again and the question on its new bottom row.
bool ask_yes(TextScreen& screen, ConsolePort& console, std::string_view question, TextAttr colour,
             const RedrawScreen& redraw);

}  // namespace tavrin
