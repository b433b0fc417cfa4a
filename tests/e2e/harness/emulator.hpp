#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace tavrin::e2e {

// One cell as the terminal shows it.
struct Cell {
  std::u32string chars;     // empty for a blank cell that was never written
  int width = 1;            // 2 on the left half of a wide character
  bool right_half = false;  // the second column of a wide character
  int colour = -1;          // indexed foreground colour, -1 for the terminal's default
  int background = -1;      // indexed background colour, -1 for the terminal's default
  bool default_background = true;
  bool reverse = false;
  bool blink = false;
  bool underline = false;
  bool bold = false;
};

// The attributes that text written next would get.
struct Pen {
  int colour = -1;      // as in Cell
  int background = -1;  // as in Cell
  bool reverse = false;
  bool blink = false;
  bool underline = false;
};

struct CursorPosition {
  int row = 0;
  int column = 0;
};

// Terminal properties that a program can set through escape sequences.
struct PropertyChange {
  int property = 0;  // VTermProp
  std::string text;  // the title for VTERM_PROP_TITLE and VTERM_PROP_ICONNAME
  int value = 0;     // the boolean or number otherwise
};

// An xterm-like terminal emulator (libvterm) in memory. Its answers to queries (cursor
// reports and the bytes of keys) go to the callback, which writes them to the program.
class Emulator {
 public:
  Emulator(int rows, int columns, std::function<void(std::string_view)> answer);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(std::string_view bytes);
  // The window takes a new size, as a terminal's does before it tells the program.
  void resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  Cell cell(int row, int column) const;
  // The row as UTF-8: a wide character once, a blank for every empty cell.
  std::string row_text(int row) const;
  // The whole screen, one row a line with trailing blanks cut, for failure messages.
  std::string dump() const;
  CursorPosition cursor() const;
  Pen pen() const;
  bool cursor_visible() const { return cursor_visible_; }
  bool alternate_screen() const { return alternate_screen_; }
  // Every property change since the emulator was reset.
  const std::vector<PropertyChange>& property_changes() const { return changes_; }

  // Keys as the terminal sends them in its current modes (normal or application cursor keys).
  enum class Key {
    Up,
    Down,
    Left,
    Right,
    Enter,
    Escape,
    Tab,
    Backspace,
    Home,
    End,
    PageUp,
    PageDown
  };
  void press(Key key, bool shift = false);
  void type(char32_t character);

  // Callback plumbing for libvterm; not for tests.
  void on_property(int property, const void* value);

 private:
  int rows_;
  int columns_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::function<void(std::string_view)> answer_;
  bool cursor_visible_ = true;
  bool alternate_screen_ = false;
  bool recording_ = false;
  std::vector<PropertyChange> changes_;
  std::string unfinished_;  // the first bytes of a UTF-8 character whose rest is to come
};

std::string to_utf8(std::u32string_view text);
std::u32string from_utf8(std::string_view text);

}  // namespace tavrin::e2e
