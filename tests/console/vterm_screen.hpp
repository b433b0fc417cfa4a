#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace tavrin::testing {

// A terminal emulator (libvterm, UTF-8) to feed terminal output into and read back cell by
// cell, as a user would see it.
class VtermScreen {
 public:
  struct Cell {
    char32_t ch = U' ';  // U' ' for an empty cell; 0xFFFFFFFF in the right half of a wide glyph
    int width = 1;
    int fg = -1;  // palette index of an SGR 30-37 colour, -1 for the default
    int bg = -1;  // palette index of an SGR 40-47 colour, -1 for the default
    bool reverse = false;
    bool underline = false;
    bool blink = false;
  };

  explicit VtermScreen(int rows, int columns = 80);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);

  Cell cell(int x, int y) const;
  // The row as UTF-8, each wide glyph once, empty cells as blanks.
  std::string row_text(int y) const;
  int cursor_x() const;
  int cursor_y() const;
  bool cursor_visible() const { return cursor_visible_; }
  // Terminal properties other than the cursor's visibility that the bytes fed set (title,
  // alternate screen, mouse, reverse video...): how many times.
  int property_changes() const { return property_changes_; }
  int scrolled_lines() const { return scrolled_lines_; }

  // For the emulator's callbacks.
  void note_property(bool cursor_visibility, bool visible);
  void note_scroll() { ++scrolled_lines_; }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  bool cursor_visible_ = true;
  int property_changes_ = 0;
  int scrolled_lines_ = 0;
};

}  // namespace tavrin::testing
