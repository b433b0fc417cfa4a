/*
 * Edits one line of Shift-JIS text and draws it in a fixed number of cells. A key goes through
 * edit_field(), which changes the text and the insertion point together and reports whether
 * editing goes on; draw() then works out from the point which part is in sight. The point must
 * stay on a character boundary within the text, because the erasing, inserting and scrolling steps
 * all index from it.
 */
#include "console/line_input.hpp"

#include <algorithm>

#include "console/console_modes.hpp"
#include "console/keys.hpp"
#include "text/sjis.hpp"

namespace tavrin {

namespace {

bool is_blank(char c) {
  return c == ' ';
}

// The start of the word before p, past the blanks after it, a double-byte character counting
// as one.
std::size_t word_start_before(const std::string& text, std::size_t p) {
  // In "ab cd" followed by two blanks, from p = 7, this loop goes back to 5 and the next one to 3,
  // where the blank at 2 stops it.
  while (p > 0 && is_blank(text[p - 1]))
    p = previous_char_start(text, p);
  while (p > 0) {
    const std::size_t before = previous_char_start(text, p);
    if (p - before == 1 && is_blank(text[before])) break;
    p = before;
  }
  return p;
}

bool typed_byte(const FieldEdit& field, int key) {
  return (key >= 0x21 && key <= 0xFF) || (key == 0x20 && field.blanks);
}

constexpr int kCtrlA = 0x01;
constexpr int kCtrlB = 0x02;
constexpr int kCtrlD = 0x04;
constexpr int kCtrlE = 0x05;
constexpr int kCtrlF = 0x06;
constexpr int kCtrlK = 0x0B;
constexpr int kCtrlU = 0x15;
constexpr int kCtrlW = 0x17;

}  // namespace

FieldResult edit_field(FieldEdit& field, int key) {
  std::string& text = field.text;
  std::size_t& p = field.p;
  // Done before the selection is dropped below and before the room check, so a full field that is
  // selected still takes the byte.
  if (field.selected && typed_byte(field, key)) {
    text.clear();
    p = 0;
  }
  field.selected = false;
  switch (key) {
    case kKeyReturn:
      return FieldResult::accepted;
    case kKeyEsc:
      return FieldResult::cancelled;
    case kKeyLeft:
    case kCtrlB:
      p = previous_char_start(text, p);
      break;
    case kKeyRight:
    case kCtrlF:
      if (p < text.size()) p += is_double_at(text, p) ? 2 : 1;
      break;
    case kKeyHomeClr:
    case kCtrlA:
      p = 0;
      break;
    case kKeyHelp:  // End
    case kCtrlE:
      p = text.size();
      break;
    case kKeyBs: {
      std::size_t start = previous_char_start(text, p);
      text.erase(start, p - start);
      p = start;
      break;
    }
    case kKeyDel:
    case kCtrlD:
      if (p < text.size()) text.erase(p, is_double_at(text, p) ? 2 : 1);
      break;
    case kCtrlU:
      text.erase(0, p);
      p = 0;
      break;
    case kCtrlK:
      text.erase(p);
      break;
    case kCtrlW: {
      const std::size_t start = word_start_before(text, p);
      text.erase(start, p - start);
      p = start;
      break;
    }
    default:
      // A blank in a field that takes none also ends up here and is ignored.
      if (typed_byte(field, key) && text.size() < field.capacity) {
        text.insert(p, 1, static_cast<char>(key));
        ++p;
      }
      break;
  }
  return FieldResult::editing;
}

void insert_in_field(FieldEdit& field, std::string_view bytes) {
  // The selected text stays: unlike a typed byte, these bytes are added to it.
  field.selected = false;
  // The sizes are unsigned, so a text longer than its capacity would otherwise give a huge room.
  const std::size_t room =
      field.capacity > field.text.size() ? field.capacity - field.text.size() : 0;
  const std::string_view fits = cut_sjis(bytes, room);
  field.text.insert(field.p, fits);
  field.p += fits.size();
}

void replace_field_text(FieldEdit& field, std::string_view text) {
  field.text = cut_sjis(text, field.capacity);
  field.p = field.text.size();
  field.selected = false;
}

// cells_ is initialised before edit_, which needs it: w = 13 gives 12 cells, so a capacity of 0
// becomes 12, while 40 stays 40 and the field scrolls.
LineField::LineField(int x, int w, FieldRules rules, std::string_view initial, bool selected)
    : x_(x),
      w_(w),
      cells_(w > 0 ? static_cast<std::size_t>(w - 1) : 0),
      edit_{{}, 0, rules.capacity > cells_ ? rules.capacity : cells_, rules.blanks, false} {
  replace_field_text(edit_, initial);
  // Set last, because replace_field_text() clears it.
  edit_.selected = selected && !edit_.text.empty();
}

void LineField::draw(TextScreen& screen, int y, TextAttr selection) {
  // Keeps shown_ at or below the point, so the unsigned subtraction in the loop cannot wrap.
  if (edit_.p < shown_) shown_ = edit_.p;
  // With 12 cells, the point at 20 and single-byte text, shown_ moves from 0 to 8.
  while (edit_.p - shown_ > cells_) {
    // Whole characters off the left edge, never past the point.
    const std::size_t step = is_double_at(edit_.text, shown_) ? 2 : 1;
    if (shown_ + step > edit_.p) break;
    shown_ += step;
  }
  const std::string_view visible =
      cut_sjis(std::string_view(edit_.text).substr(std::min(shown_, edit_.text.size())), cells_);
  cursor_off(screen);
  locate(screen, x_, y);
  const TextAttr plain = screen.attr;
  if (edit_.selected) screen.attr = selection;
  put_text(screen, visible, 0);
  screen.attr = plain;
  // Blanks what an earlier, longer text left. The last of the w cells is not written; the cursor
  // stands there when the point is cells_ bytes past shown_.
  for (int i = static_cast<int>(visible.size()); i <= w_ - 2; ++i) {
    locate(screen, x_ + i, y);
    put_cell(screen, 0x20);
  }
  cursor_on(screen);
  locate(screen, x_ + static_cast<int>(edit_.p - shown_), y);
}

}  // namespace tavrin
