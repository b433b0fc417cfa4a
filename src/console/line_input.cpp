/*
 * Edits one line of Shift-JIS text key by key and draws the part that fits its cells. edit_field
 * changes only the text and the insertion point; the next draw brings the scroll offset after them
 * and repaints the whole field.
 */
#include "console/line_input.hpp"

#include <algorithm>

#include "console/console_modes.hpp"
#include "console/keys.hpp"
#include "text/sjis.hpp"

namespace tavrin {

FieldResult edit_field(FieldEdit& field, int key) {
  std::string& text = field.text;
  std::size_t& p = field.p;
  switch (key) {
    case kKeyReturn:
      return FieldResult::accepted;
    case kKeyEsc:
      return FieldResult::cancelled;
    case kKeyLeft:
      p = previous_char_start(text, p);
      break;
    case kKeyRight:
      if (p < text.size()) p += is_double_at(text, p) ? 2 : 1;
      break;
    case kKeyBs: {
      std::size_t start = previous_char_start(text, p);
      text.erase(start, p - start);
      // The erased length needs the old p, so p moves last.
      p = start;
      break;
    }
    case kKeyDel:
      if (p < text.size()) text.erase(p, is_double_at(text, p) ? 2 : 1);
      break;
    default:
      if (((key >= 0x21 && key <= 0xFF) || (key == 0x20 && field.blanks)) &&
          text.size() < field.capacity) {
        text.insert(p, 1, static_cast<char>(key));
        ++p;
      }
      break;
  }
  return FieldResult::editing;
}

// cells_ is declared before edit_ and so is ready when the capacity is chosen: w = 20 gives 19
// cells, and a rule of 0 gives a capacity of 19, a rule of 64 gives 64.
LineField::LineField(int x, int w, FieldRules rules, std::string_view initial)
    : x_(x),
      w_(w),
      cells_(w > 0 ? static_cast<std::size_t>(w - 1) : 0),
      edit_{{}, 0, rules.capacity > cells_ ? rules.capacity : cells_, rules.blanks} {
  edit_.text = cut_sjis(initial, edit_.capacity);
  edit_.p = edit_.text.size();
}

void LineField::draw(TextScreen& screen, int y) {
  if (edit_.p < shown_) shown_ = edit_.p;
  // With 19 cells and p = 25 the first byte shown becomes 6, or 7 when a double-byte character
  // straddles byte 6.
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
  put_text(screen, visible, 0);
  for (int i = static_cast<int>(visible.size()); i <= w_ - 2; ++i) {
    locate(screen, x_ + i, y);
    put_cell(screen, 0x20);
  }
  cursor_on(screen);
  // The blanks moved the position, so the cursor is placed last; after a full 19 bytes it stands
  // in the field's twentieth cell.
  locate(screen, x_ + static_cast<int>(edit_.p - shown_), y);
}

}  // namespace tavrin
