/*
 * Wraps a libvterm terminal: bytes go in through feed, and cells, rows and the cursor position are
 * read back from the emulator's own state. Cursor visibility, other property changes and scrolled
 * lines are not asked for but noted as they happen, through callbacks that get the VtermScreen as
 * their user pointer.
 */
#include "console/vterm_screen.hpp"

#include <vterm.h>

namespace tavrin::testing {

namespace {

int property_changed(VTermProp prop, VTermValue* value, void* user) {
  const bool cursor = prop == VTERM_PROP_CURSORVISIBLE;
  // The value is a union, so its boolean is read only for the property known to hold one.
  static_cast<VtermScreen*>(user)->note_property(cursor, cursor && value->boolean != 0);
  return 1;
}

int line_scrolled_off(int, const VTermScreenCell*, void* user) {
  static_cast<VtermScreen*>(user)->note_scroll();
  return 1;
}

}  // namespace

VtermScreen::VtermScreen(int rows, int columns) : vt_(vterm_new(rows, columns)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer and not a copy, so the table has to outlive every screen.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = property_changed;
    c.sb_pushline = line_scrolled_off;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
  // The reset itself announces properties; only those the fed bytes set count.
  property_changes_ = 0;
}

VtermScreen::~VtermScreen() {
  // This frees the screen layer as well; screen_ belongs to vt_.
  vterm_free(vt_);
}

void VtermScreen::note_property(bool cursor_visibility, bool visible) {
  if (cursor_visibility) {
    cursor_visible_ = visible;
  } else {
    ++property_changes_;
  }
}

void VtermScreen::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

VtermScreen::Cell VtermScreen::cell(int x, int y) const {
  VTermScreenCell c{};
  // VTermPos takes the row first, hence y before x.
  vterm_screen_get_cell(screen_, VTermPos{y, x}, &c);
  Cell out;
  out.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  out.width = c.width;
  // Default colours and direct RGB colours both leave -1 in place.
  if (VTERM_COLOR_IS_INDEXED(&c.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&c.fg)) out.fg = c.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&c.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&c.bg)) out.bg = c.bg.indexed.idx;
  out.reverse = c.attrs.reverse != 0;
  out.underline = c.attrs.underline != 0;
  out.blink = c.attrs.blink != 0;
  return out;
}

std::string VtermScreen::row_text(int y) const {
  std::string out;
  int columns = 0;
  int rows = 0;
  vterm_get_size(vt_, &rows, &columns);
  for (int x = 0; x < columns; ++x) {
    char32_t c = cell(x, y).ch;
    // The right half of a wide glyph; its left half has already given the character.
    if (c == static_cast<char32_t>(-1)) continue;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // For example, U+540D becomes E5 90 8D.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

int VtermScreen::cursor_x() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

int VtermScreen::cursor_y() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

}  // namespace tavrin::testing
