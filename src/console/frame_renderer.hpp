#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/text_screen.hpp"
#include "text/glyphs.hpp"

namespace tavrin {

// Turns the grid into terminal output. It remembers the picture it last sent, so that a
// frame carries only what changed: cursor moves (CUP, CHA), SGR 0/4/5/7/30-37/40, erase (EL,
// ED), a scrolling region (DECSTBM, SU, SD) that is reset within the frame, and cursor
// show/hide, nothing else. Every cell is drawn and erased on black. Every double-byte
// character is drawn from its left half and covers exactly its two cells, whatever width the
// terminal gives it. Of the ways to send a frame (rows that moved scrolled or sent again, blank
// rows erased one by one or together) it sends the shortest.
class FrameRenderer {
 public:
  explicit FrameRenderer(const Glyphs& glyphs) : glyphs_(glyphs) {}

  // The bytes that bring the terminal from the last picture to this grid, as one string;
  // empty when nothing is to change.
  std::string frame(const TextScreen& screen);
  // What gives the terminal back after the last frame: the cursor shown at cell (x, y) and
  // SGR 0, each sent only if it is not so already.
  std::string hand_back(int x, int y);
  // The first rows of the grid as lines of text where the cursor stands, for a terminal whose
  // screen the program does not address (the shell's own, after the program's screen was
  // left): each row in its colours from its first cell that shows to its last, SGR 0 and
  // CR LF after it. The next frame draws everything.
  std::string as_lines(const TextScreen& screen, int rows);

  bool has_drawn() const { return !shown_.cells.empty(); }
  // How many columns the terminal gives a glyph of ambiguous width: 1 or 2 when known, 0 while
  // not. Known, a double-cell line glyph is drawn unbroken: one column wide, its second cell
  // takes the line that goes on to its right (┌─, ──, ┐ and a blank); two columns wide, the
  // glyph alone. Unknown, it stands in its first cell as every other glyph of that width. The
  // next frame draws again the line glyphs that a change of it concerns.
  void set_ambiguous_columns(int columns);
  // A terminal without colours: every cell is drawn in white on black (what it ignores), with
  // its reverse, blink and underline.
  void set_monochrome(bool on) { monochrome_ = on; }
  int ambiguous_columns() const { return ambiguous_columns_; }
  // Whether the frames give the cells their colours (and the black background), or only their
  // blink, reverse and underline in the terminal's own colours (NO_COLOR). Set before the
  // first frame.
  void set_colours(bool on) { colours_ = on; }
  // The next frame clears the terminal and sends everything (window resized).
  void redraw_all() { full_redraw_ = true; }
  // Text from the stream now covers these cells of the terminal. It stays there, as on the
  // old screen, until the grid changes under it; then the frame repaints what it covered.
  void cover_cells(const TextScreen& screen, int first_cell, int count);
  // The terminal scrolled: what it shows stays until the grid changes, row by row.
  void cover_picture(const TextScreen& screen);
  // The cursor position and the SGR state are unknown (text went out through the stream).
  void forget_terminal_state();

 private:
  enum class Form : std::uint8_t { blank, single, split, left, right, unknown };
  struct Shown {
    std::uint16_t code = 0x20;
    TextAttr attr = 0;
    Form form = Form::blank;
    bool covered = false;  // the terminal shows stream text here, over what the grid held

    bool same_as(const Shown& o) const {
      return code == o.code && attr == o.attr && form == o.form;
    }
  };
  static constexpr int kUnknownSgr = -2;
  static constexpr int kPlainSgr = -1;  // SGR 0: the terminal's own colours

  // What the terminal shows, as far as the bytes sent tell.
  struct Terminal {
    std::vector<Shown> cells;
    int cursor_x = -1;  // -1: unknown, as after a glyph in the last column
    int cursor_y = -1;
    int sgr = kUnknownSgr;
  };
  // One way to send a frame: first scroll the rows top..bottom by shift (up when above 0),
  // with blank_bands blank each stretch of rows to blank by scrolling it out, then send the
  // rows, erasing from the end of row erase_below to the end of the screen.
  struct Plan {
    int top = 0;
    int bottom = 0;
    int shift = 0;
    bool blank_bands = false;
    int erase_below = -1;
  };

  // Equal for equal rows; a row of the terminal with stream text or unknown cells on it
  // matches nothing.
  std::uint64_t row_key(const Shown* row, bool of_terminal) const;
  void wanted_row(const TextScreen& screen, int y, Shown* row) const;
  std::vector<Shown> wanted_picture(const TextScreen& screen) const;
  std::vector<Plan> scroll_plans(const std::vector<Shown>& wanted) const;
  // A row that is to be blank, is not blank now and holds no stream text.
  bool row_to_blank(const std::vector<Shown>& wanted, int y) const;
  std::vector<int> erase_rows(const std::vector<Shown>& wanted) const;
  void blank_by_scrolling(const std::vector<Shown>& wanted, std::string& out);
  bool covered_in_rows(int first, int last) const;
  // The bytes of a plan appended to out; false, and out left unfinished, once they reach
  // `budget`.
  bool body(const std::vector<Shown>& wanted, const Plan& plan, std::size_t budget,
            std::string& out);
  void scroll_band(const Plan& plan, std::string& out);
  void uncover_changed_runs(int y, const Shown* wanted);
  void draw_row(int y, const Shown* wanted, bool erase_below, std::string& out);
  void draw_unit(int x, int y, const Shown* wanted, std::string& out);
  void move_to(int x, int y, const Shown* wanted, std::string& out);
  void cursor_to(int x, int y, std::string& out);
  void set_sgr(TextAttr attr, std::string& out);
  // Blanks need black and neither reverse nor underline; any colour does.
  bool blank_sgr_in_force() const;
  void set_blank_sgr(std::string& out);
  void column_move(int x, std::string& out);
  Shown& shadow(int x, int y) { return shown_.cells[static_cast<std::size_t>(y * columns_ + x)]; }
  const Shown& shadow(int x, int y) const {
    return shown_.cells[static_cast<std::size_t>(y * columns_ + x)];
  }

  const Glyphs& glyphs_;
  Terminal shown_;
  int rows_ = 0;
  int columns_ = kColumns;
  bool full_redraw_ = true;
  int cursor_visible_ = -1;
  int ambiguous_columns_ = 0;
  bool colours_ = true;
  bool monochrome_ = false;
};

}  // namespace tavrin
