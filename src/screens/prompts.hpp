#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/prompt_history.hpp"
#include "console/console_port.hpp"
#include "console/line_input.hpp"
#include "console/text_screen.hpp"
#include "requests/save_and_pipe.hpp"
#include "screens/command.hpp"

namespace tavrin {

// The prompts' names in the history.
inline constexpr std::string_view kSearchPrompt = "search";
inline constexpr std::string_view kFileNamePrompt = "file";
inline constexpr std::string_view kSavePrompt = "save";
inline constexpr std::string_view kPipePrompt = "pipe";

// What a prompt adds to the field's editing: the history that keeps its entries, under the
// prompt's name (Up and Down put the earlier ones in the field, Down after the last one the
// text being typed again); Tab's completion given the text before the point (none: Tab does
// nothing), whose rest goes in at the point, or, when there is none and several names go on,
// the names are shown on the key-help line until the next key; and the initial text
// selected, so that typing replaces it.
struct PromptAids {
  PromptHistory* history = nullptr;
  std::string_view prompt = {};
  std::function<Completion(std::string_view before)> complete = {};
  bool select_initial = false;
};

// Edits a text on row y from column x, in w - 1 cells, starting with initial (empty unless
// given), the cursor after it; white (0xE1), which
// stays the current attribute. RETURN yields true, ESC false; text then holds what was typed.
// The visible cursor is off afterwards. After a size change, redraw draws the screen and over
// what the field stands in again, which sets y to the field's new row; the text typed so far
// stays. A text longer than the cells (rules.capacity above w - 1) scrolls so that the cursor
// stays in sight. The keys edit as edit_field says, and as aids add.
bool line_input(TextScreen& screen, ConsolePort& console, int x, const int& y, int w,
                std::string& text, const RedrawScreen& redraw = {},
                const std::function<void()>& over = {}, FieldRules rules = {},
                std::string_view initial = {}, const PromptAids& aids = {});

// Asks for a file name in a box in the middle of the screen and gives back the cells it
// covered. Nothing when the user cancelled: ESC, or a text beginning with "*ESC*", which the
// old program could not tell from ESC. redraw draws the whole screen under the box after a
// size change, before the box is drawn again. A name given is kept in history, where there is
// one, under kFileNamePrompt.
std::optional<std::string> ask_file_name(TextScreen& screen, ConsolePort& console,
                                         const RedrawScreen& redraw = {},
                                         PromptHistory* history = nullptr);
// The same box with another question on its top row (at most 53 bytes, blanks after it), for
// a text that may hold blanks and be as long as a screen row, in a field that scrolls, holding
// initial to begin with. Nothing after ESC. A text given is kept in the aids' history.
std::optional<std::string> ask_text(TextScreen& screen, ConsolePort& console,
                                    std::string_view title_row, const RedrawScreen& redraw = {},
                                    std::string_view initial = {}, const PromptAids& aids = {});

}  // namespace tavrin
