/*
 * Draws the one-field prompts and runs their key loop. The two public ask functions go through one
 * helper, which saves the cells under a three-row box, draws the box, lets the line editor run and
 * puts the cells back. The editor redraws the field before each key, handles Up, Down and Tab
 * itself and gives the other keys to the field until that accepts or cancels. After a size change
 * the box sets the row the editor reads through a reference, so the field follows the box.
 */
#include "screens/prompts.hpp"

#include <vector>

#include "console/colours.hpp"
#include "console/console_modes.hpp"
#include "console/keys.hpp"
#include "screens/modal_wait.hpp"
#include "screens/notices.hpp"
#include "text/prefix_match.hpp"
#include "text/sjis.hpp"

namespace tavrin {

namespace {

constexpr int kBoxX = 12;
constexpr int kBoxWidth = 53;
constexpr int kBoxHeight = 3;
// The box covers columns 12 to 64. The ">" stands at 13 and the field's 50 cells run from 14 to
// 63, which leaves one blank cell of the box on either side.
constexpr int kNameFieldWidth = 50;

// "   ファイル名を入力してください。                    "
constexpr std::string_view kBoxTop =
    "   \x83t\x83@\x83"
    "C\x83\x8B\x96\xBC\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2"
    "\x81"
    "B                    ";
// "                                        [ESC]:中止   "
constexpr std::string_view kBoxBottom =
    "                                        [ESC]:\x92\x86\x8E~   ";
constexpr std::string_view kCancelled = "*ESC*";

// The box in the middle of the screen around a field; nothing after ESC.
std::optional<std::string> ask_in_box(TextScreen& screen, ConsolePort& console,
                                      std::string_view title_row, const RedrawScreen& redraw,
                                      FieldRules rules, std::string_view initial,
                                      const PromptAids& aids) {
  // Both are shared with draw_box, which fills them again at each drawing, so the restore at the
  // end uses the cells and the row of the latest size.
  std::vector<std::uint16_t> saved;
  int m = 0;
  // Also after a size change: the screen below is drawn again at the new size and the box over
  // it at the new middle; nothing saved at the old size is put back.
  const auto draw_box = [&] {
    m = screen.rows / 2;
    // Saved before the first cell of the box is drawn; otherwise the restore would put parts of
    // the box back. With 25 rows m is 12 and the box takes rows 11 to 13.
    save_rect(screen, kBoxX, m - 1, kBoxWidth, kBoxHeight, saved);
    screen.attr = colour::kPromptBox;
    locate(screen, kBoxX, m - 1);
    // The whole row is blanked first, since a title shorter than the box would leave the old cells
    // showing after it.
    put_text(screen, std::string(kBoxWidth, ' '), 0);
    locate(screen, kBoxX, m - 1);
    put_text(screen, cut_sjis(title_row, kBoxWidth), 0);
    locate(screen, kBoxX, m);
    put_text(screen, std::string(kBoxWidth, ' '), 0);
    locate(screen, kBoxX, m + 1);
    put_text(screen, kBoxBottom, 0);
    screen.attr = colour::kPromptField;
    locate(screen, kBoxX + 1, m);
    put_text(screen, ">" + std::string(kNameFieldWidth, ' '), 0);
  };
  draw_box();
  std::string text;
  // m goes in by reference: when draw_box moves it after a size change, the field is drawn on the
  // new row.
  const bool accepted = line_input(screen, console, kBoxX + 2, m, kNameFieldWidth, text, redraw,
                                   draw_box, rules, initial, aids);
  // Done before the result is looked at, so the box goes away after ESC as well as after RETURN.
  restore_rect(screen, kBoxX, m - 1, kBoxWidth, kBoxHeight, saved);
  if (!accepted) return std::nullopt;
  if (aids.history != nullptr) aids.history->add(aids.prompt, text);
  return text;
}

}  // namespace

bool line_input(TextScreen& screen, ConsolePort& console, int x, const int& y, int w,
                std::string& text, const RedrawScreen& redraw, const std::function<void()>& over,
                FieldRules rules, std::string_view initial, const PromptAids& aids) {
  LineField field(x, w, rules, initial, aids.select_initial);
  // redraw's companion may be left out, and calling an empty std::function throws.
  const auto draw_over = [&] {
    if (over) over();
  };
  // Up and Down go through the prompt's entries, the text being typed after the last one.
  const std::vector<std::string> recalled =
      aids.history != nullptr ? aids.history->entries(aids.prompt) : std::vector<std::string>{};
  // An index equal to the number of entries stands for the text being typed. With two entries it
  // starts at 2; Up goes to 1, then 0, and stays there; Down goes back to 1, then to 2, where the
  // typed text returns.
  std::size_t at = recalled.size();
  std::string typed;
  // The names Tab found, on the key-help line over what it held.
  std::vector<std::uint16_t> under_names;
  int names_row = -1;
  for (;;) {
    screen.attr = colour::kPromptField;
    field.draw(screen, y, colour::kPromptSelection);
    const int key = modal_key(screen, console, redraw, draw_over);
    if (key == kKeyResize) {
      names_row = -1;  // the screen was drawn again without them
      continue;
    }
    // The row is put back before the key is handled. A second Tab would otherwise save the names
    // themselves as the row's old content.
    if (names_row >= 0) {
      restore_rect(screen, 0, names_row, kColumns, 1, under_names);
      names_row = -1;
    }
    if (key == kKeyUp || key == kKeyDown) {
      if (key == kKeyUp && at > 0) {
        // Kept only on leaving the typed text; on a later Up the field holds a recalled entry,
        // which would overwrite it. Changes made to a recalled entry are lost on moving on.
        if (at == recalled.size()) typed = field.text();
        replace_field_text(field.edit(), recalled[--at]);
      } else if (key == kKeyDown && at < recalled.size()) {
        ++at;
        replace_field_text(field.edit(), at == recalled.size() ? typed : recalled[at]);
      }
      continue;
    }
    if (key == kKeyTab) {
      if (!aids.complete) continue;
      FieldEdit& edit = field.edit();
      // Tab ends the selection whatever the completion finds, so the offered text is from then on
      // edited like typed text.
      edit.selected = false;
      const Completion found = aids.complete(std::string_view(edit.text).substr(0, edit.p));
      // A single name with nothing left to add needs no list, so the key then changes nothing on
      // the screen.
      if (!found.rest.empty()) {
        insert_in_field(edit, found.rest);
      } else if (found.names.size() > 1) {
        std::string line;
        for (const std::string& name : found.names)
          line += " " + name + " ";
        names_row = screen.rows - 1;
        save_rect(screen, 0, names_row, kColumns, 1, under_names);
        const TextAttr attr = screen.attr;
        screen.attr = colour::kWrittenNotice;
        locate(screen, 0, names_row);
        put_text(screen, help_line_notice(line), 0);
        screen.attr = attr;
      }
      continue;
    }
    const FieldResult result = field.key(key);
    if (result != FieldResult::editing) {
      cursor_off(screen);
      // Handed over after ESC too; the caller must go by the result, not by whether the text is
      // empty.
      text = std::move(field.text());
      return result == FieldResult::accepted;
    }
  }
}

std::optional<std::string> ask_file_name(TextScreen& screen, ConsolePort& console,
                                         const RedrawScreen& redraw, PromptHistory* history) {
  std::optional<std::string> name = ask_in_box(screen, console, kBoxTop, redraw, {}, {},
                                               {.history = history, .prompt = kFileNamePrompt});
  // The old program told a cancel by the text "*ESC*" that it put in the buffer.
  if (!name || prefix_match(*name, kCancelled)) return std::nullopt;
  return name;
}

std::optional<std::string> ask_text(TextScreen& screen, ConsolePort& console,
                                    std::string_view title_row, const RedrawScreen& redraw,
                                    std::string_view initial, const PromptAids& aids) {
  // The capacity of 80 is wider than the 50-cell field, which is why this one scrolls.
  return ask_in_box(screen, console, title_row, redraw, {kColumns, true}, initial, aids);
}

}  // namespace tavrin
