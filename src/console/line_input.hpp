#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/text_screen.hpp"

namespace tavrin {

// The state of a one-line field: its text, the insertion point p (a byte index, 0 to the
// text's length) and its room: the w - 1 bytes that a field of w cells shows, or more in a
// field that scrolls. A file name takes no blanks; a search text does. A selected text (the
// name a prompt offers) is replaced by the first byte typed.
struct FieldEdit {
  std::string text;
  std::size_t p = 0;
  std::size_t capacity = 0;
  bool blanks = false;
  bool selected = false;
};

// What a field takes: how many bytes (0: what its cells show) and whether blanks.
struct FieldRules {
  std::size_t capacity = 0;
  bool blanks = false;
};

enum class FieldResult { editing, accepted, cancelled };

// One key applied to the field, as a shell's line editor takes it. Left and Right (Ctrl-B,
// Ctrl-F) step over a character, Home and End (Ctrl-A, Ctrl-E) go to the text's start and end;
// BS takes the character before the point, Delete and Ctrl-D the one at it; Ctrl-U takes the
// text before the point, Ctrl-K the text from it, Ctrl-W the word before it (and the blanks
// after that word). A double-byte character counts as one, decided from the two bytes beside
// p alone. A byte from 0x21 to 0xFF (and the blank, where the field takes blanks) is inserted
// while there is room (so a double-byte character typed into the last byte of room keeps only
// its lead byte), in place of a selected text; any other key ends the selection and acts as
// ever. Every other key does nothing.
FieldResult edit_field(FieldEdit& field, int key);

// Puts bytes in at the point, as much as there is room for, whole characters only.
void insert_in_field(FieldEdit& field, std::string_view bytes);
// The whole text replaced, the point after it, nothing selected.
void replace_field_text(FieldEdit& field, std::string_view text);

// A field of w cells on a row, from column x: w - 1 of them show the text, scrolled so that
// the insertion point stays in sight when the text is longer than they are.
class LineField {
 public:
  // The field holds initial (as much as it takes) with the insertion point after it, selected
  // when asked.
  LineField(int x, int w, FieldRules rules, std::string_view initial = {}, bool selected = false);

  // The text as it is shown now, in the current attribute (a selected text in selection),
  // blanks after it, and the visible cursor at the insertion point.
  void draw(TextScreen& screen, int y, TextAttr selection);
  FieldResult key(int key) { return edit_field(edit_, key); }
  std::string& text() { return edit_.text; }
  FieldEdit& edit() { return edit_; }

 private:
  int x_;
  int w_;
  std::size_t cells_;
  FieldEdit edit_;
  std::size_t shown_ = 0;  // the first byte shown: always 0 in a field that holds no more
};

}  // namespace tavrin
