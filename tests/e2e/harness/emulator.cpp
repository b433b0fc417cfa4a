/*
 * Drives a libvterm terminal from the tests. Program output enters through feed, which updates the
 * screen that cell, row_text, dump, cursor and pen read back. Keys go the other way: press and
 * type let libvterm encode them, and the bytes leave through the answer function given to the
 * constructor. Property changes met while output is parsed arrive in on_property, which keeps the
 * current state and a log of changes.
 */
#include "harness/emulator.hpp"

#include <vterm.h>

#include <stdexcept>
#include <utility>

namespace tavrin::e2e {

namespace {

// Carries encoded keys as well as libvterm's own replies to queries in the output; user is the
// address of answer_.
void answer_bytes(const char* bytes, size_t length, void* user) {
  auto* answer = static_cast<std::function<void(std::string_view)>*>(user);
  (*answer)(std::string_view(bytes, length));
}

// Returning 1 accepts the change; on 0 libvterm would treat the property as refused and not store
// it.
int settermprop(VTermProp property, VTermValue* value, void* user) {
  static_cast<Emulator*>(user)->on_property(static_cast<int>(property), value);
  return 1;
}

VTermKey vterm_key(Emulator::Key key) {
  switch (key) {
    case Emulator::Key::Up:
      return VTERM_KEY_UP;
    case Emulator::Key::Down:
      return VTERM_KEY_DOWN;
    case Emulator::Key::Left:
      return VTERM_KEY_LEFT;
    case Emulator::Key::Right:
      return VTERM_KEY_RIGHT;
    case Emulator::Key::Enter:
      return VTERM_KEY_ENTER;
    case Emulator::Key::Escape:
      return VTERM_KEY_ESCAPE;
    case Emulator::Key::Tab:
      return VTERM_KEY_TAB;
    case Emulator::Key::Backspace:
      return VTERM_KEY_BACKSPACE;
    case Emulator::Key::Home:
      return VTERM_KEY_HOME;
    case Emulator::Key::End:
      return VTERM_KEY_END;
    case Emulator::Key::PageUp:
      return VTERM_KEY_PAGEUP;
    case Emulator::Key::PageDown:
      return VTERM_KEY_PAGEDOWN;
  }
  // Reached only by a value outside the enumeration; libvterm sends nothing for this key.
  return VTERM_KEY_NONE;
}

}  // namespace

Emulator::Emulator(int rows, int columns, std::function<void(std::string_view)> answer)
    : rows_(rows), columns_(columns), answer_(std::move(answer)) {
  vt_ = vterm_new(rows, columns);
  if (vt_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt_, 1);
  // libvterm keeps this address, and the this pointer handed over below, so the object must stay
  // where it was built.
  vterm_output_set_callback(vt_, answer_bytes, &answer_);
  screen_ = vterm_obtain_screen(vt_);
  // With the alternate screen enabled a switch to it is carried out and reported.
  vterm_screen_enable_altscreen(screen_, 1);
  // libvterm stores only the pointer to this table, hence static. The fourth slot is the property
  // callback.
  static const VTermScreenCallbacks callbacks = {nullptr, nullptr, nullptr, settermprop,
                                                 nullptr, nullptr, nullptr, nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // The hard reset reports initial properties through on_property, so the log is emptied and the
  // flags are set after it, not before.
  vterm_screen_reset(screen_, 1);
  recording_ = true;
  changes_.clear();
  cursor_visible_ = true;
  alternate_screen_ = false;
}

Emulator::~Emulator() {
  // This frees the screen layer too, so screen_ needs no release of its own.
  vterm_free(vt_);
}

// libvterm draws a character whose bytes come in two writes wrongly, and a read of the
// terminal can end inside one (under load it often does): the first bytes of an unfinished
// character wait for the rest.
void Emulator::feed(std::string_view bytes) {
  std::string text = std::exchange(unfinished_, {});
  text.append(bytes);
  // Walks back over continuation bytes to the last lead byte. With "A" E5 90 at the end, back is 2
  // and the length 3, so E5 90 waits and "A" goes through. A complete last character holds nothing
  // back.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto b = static_cast<unsigned char>(text[text.size() - back]);
    if ((b & 0xC0) == 0x80) continue;
    const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (length > back) unfinished_ = text.substr(text.size() - back);
    break;
  }
  text.resize(text.size() - unfinished_.size());
  vterm_input_write(vt_, text.data(), text.size());
  vterm_screen_flush_damage(screen_);
}

void Emulator::resize(int rows, int columns) {
  // row_text and dump loop up to these, so they must change together with libvterm's size.
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  vterm_screen_flush_damage(screen_);
}

void Emulator::on_property(int property, const void* raw) {
  // VTermValue is a union: the property decides which member may be read.
  const auto* value = static_cast<const VTermValue*>(raw);
  PropertyChange change;
  change.property = property;
  switch (property) {
    case VTERM_PROP_TITLE:
    case VTERM_PROP_ICONNAME:
      change.text = value->string != nullptr ? value->string : "";
      break;
    case VTERM_PROP_CURSORVISIBLE:
      cursor_visible_ = value->boolean != 0;
      change.value = value->boolean;
      break;
    case VTERM_PROP_ALTSCREEN:
      alternate_screen_ = value->boolean != 0;
      change.value = value->boolean;
      break;
    case VTERM_PROP_CURSORSHAPE:
    case VTERM_PROP_MOUSE:
      change.value = value->number;
      break;
    default:
      change.value = value->boolean;
      break;
  }
  // Only the log depends on recording_; the visibility and alternate-screen flags above are kept
  // up to date regardless.
  if (recording_) changes_.push_back(change);
}

Cell Emulator::cell(int row, int column) const {
  VTermScreenCell raw{};
  Cell out;
  // A position outside the screen yields a default Cell.
  if (vterm_screen_get_cell(screen_, VTermPos{row, column}, &raw) == 0) return out;
  // This value marks the column to the right of a double-width character. For 名 at column 15, cell
  // 15 has width 2 and cell 16 comes back as a right half with no characters.
  if (raw.chars[0] == static_cast<uint32_t>(-1)) {
    // libvterm keeps whatever pen the cell had before; the terminal paints the right half
    // with the left half's.
    Cell left = cell(row, column - 1);
    left.chars.clear();
    left.width = 1;
    left.right_half = true;
    return left;
  } else {
    // The first slot is the base character and the others combining marks; a zero ends the list
    // early, so an untouched cell gives empty chars.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
      out.chars.push_back(static_cast<char32_t>(raw.chars[i]));
    }
  }
  out.width = raw.width;
  // A default or RGB foreground leaves the colour Cell starts with.
  if (VTERM_COLOR_IS_INDEXED(&raw.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&raw.fg)) {
    out.colour = raw.fg.indexed.idx;
  }
  out.default_background = VTERM_COLOR_IS_DEFAULT_BG(&raw.bg);
  if (VTERM_COLOR_IS_INDEXED(&raw.bg) && !out.default_background)
    out.background = raw.bg.indexed.idx;
  out.reverse = raw.attrs.reverse != 0;
  out.blink = raw.attrs.blink != 0;
  out.underline = raw.attrs.underline != 0;
  out.bold = raw.attrs.bold != 0;
  return out;
}

// Right halves are skipped, so a wide character appears once and an index into the text is not a
// column: "A名" on 80 columns gives 79 characters. Empty cells become spaces.
std::string Emulator::row_text(int row) const {
  std::u32string text;
  for (int column = 0; column < columns_; ++column) {
    Cell c = cell(row, column);
    if (c.right_half) continue;
    text += c.chars.empty() ? U" " : c.chars;
  }
  return to_utf8(text);
}

std::string Emulator::dump() const {
  std::string out;
  for (int row = 0; row < rows_; ++row) {
    std::string line = row_text(row);
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    // Pads one-digit row numbers so that the bars line up, as in " 9|" and "10|".
    if (row < 10) out += ' ';
    out += std::to_string(row);
    out += '|';
    out += line;
    out += '\n';
  }
  return out;
}

CursorPosition Emulator::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return CursorPosition{pos.row, pos.col};
}

// The attributes the next printed character would get, whatever the cells on screen hold. One
// value is reused for each query, and underline is read as a number because libvterm has several
// underline styles.
Pen Emulator::pen() const {
  const VTermState* state = vterm_obtain_state(vt_);
  VTermValue value{};
  Pen out;
  vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &value);
  out.reverse = value.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &value);
  out.blink = value.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &value);
  out.underline = value.number != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  if (VTERM_COLOR_IS_INDEXED(&value.color) && !VTERM_COLOR_IS_DEFAULT_FG(&value.color)) {
    out.colour = value.color.indexed.idx;
  }
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  if (VTERM_COLOR_IS_INDEXED(&value.color) && !VTERM_COLOR_IS_DEFAULT_BG(&value.color)) {
    out.background = value.color.indexed.idx;
  }
  return out;
}

// The bytes depend on modes the program has set, such as application cursor keys, and reach the
// answer function before this returns.
void Emulator::press(Key key, bool shift) {
  vterm_keyboard_key(vt_, vterm_key(key), shift ? VTERM_MOD_SHIFT : VTERM_MOD_NONE);
}

void Emulator::type(char32_t character) {
  vterm_keyboard_unichar(vt_, static_cast<uint32_t>(character), VTERM_MOD_NONE);
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
      // For example 名, U+540D, becomes E5 90 8D.
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (u >> 18));
      out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::u32string from_utf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    std::uint32_t u = extra == 0   ? b
                      : extra == 1 ? (b & 0x1F)
                      : extra == 2 ? (b & 0x0F)
                                   : (b & 0x07);
    // Each further byte adds six bits: E5 90 8D goes 0x5, 0x150, 0x540D. Text that ends inside a
    // character stops the loop early, and the bits gathered so far are still appended.
    for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < text.size(); ++k) {
      u = (u << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    out += static_cast<char32_t>(u);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace tavrin::e2e
