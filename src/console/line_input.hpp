#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// A field of w cells on a row, from column x: w - 1 of them show the text, scrolled so that
// the insertion point stays in sight when the text is longer than they are.
class LineField {
 public:
  // The field holds initial (as much as it takes) with the insertion point after it.
  LineField(int x, int w, FieldRules rules, std::string_view initial = {});

  // The text as it is shown now, in the current attribute, blanks after it, and the visible
  // cursor at the insertion point.
  void draw(TextScreen& screen, int y);
  FieldResult key(int key) { return edit_field(edit_, key); }
  std::string& text() { return edit_.text; }

 private:
  int x_;
  int w_;
  std::size_t cells_;
  FieldEdit edit_;
  std::size_t shown_ = 0;  // the first byte shown: always 0 in a field that holds no more
};

}  // namespace tavrin
