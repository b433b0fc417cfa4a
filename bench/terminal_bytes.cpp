// The bytes that reach the terminal for a fixed sequence of screens: the program's renderer
// against ncurses drawing the same grids (newterm on a file, TERM=xterm-256color, every cell
// written with its colours on black, as the renderer draws them, and refreshed once per
// frame), counted in the same run.
//
//   terminal_bytes DIR      (DIR holds SCREENS.LOG and tavrin.cfg from make_inputs.py)
//
// Prints "step renderer_bytes ncurses_bytes" lines.
#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "console/control_sequences.hpp"
#include "console/keys.hpp"
#include "console/terminal_console.hpp"
#include "screen_script.hpp"
#include "text/glyphs.hpp"

namespace {

using tavrin::TextAttr;
using tavrin::TextScreen;

// The same colours as the renderer's SGR 30-37, in ncurses' numbering.
constexpr short kCursesColours[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_RED,    COLOR_MAGENTA,
                                     COLOR_GREEN, COLOR_CYAN, COLOR_YELLOW, COLOR_WHITE};

class CursesCounter {
 public:
  explicit CursesCounter(const tavrin::Glyphs& glyphs) : glyphs_(glyphs) {
    ::setenv("LINES", "25", 1);
    ::setenv("COLUMNS", "80", 1);
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    screen_ = newterm("xterm-256color", out_, in_);
    set_term(screen_);
    start_color();
    // Let it scroll with the terminal's own line operations, as it can do at its best.
    idlok(stdscr, TRUE);
    // Every colour on black, the background of every cell the renderer draws; the blank
    // screen is black too, so that erasing is a choice for it as for the renderer.
    for (short i = 0; i < 8; ++i)
      init_pair(static_cast<short>(i + 1), kCursesColours[i], COLOR_BLACK);
    bkgdset(COLOR_PAIR(8) | ' ');
  }
  ~CursesCounter() {
    endwin();
    delscreen(screen_);
    std::fclose(out_);
    std::fclose(in_);
  }

  // The bytes that ncurses sends to bring the terminal to this grid.
  long frame(const TextScreen& grid) {
    for (int y = 0; y < grid.rows; ++y) {
      for (int x = 0; x < tavrin::kColumns; ++x)
        put(grid, x, y);
    }
    const int cursor = grid.cursor;
    curs_set(grid.cursor_shown ? 1 : 0);
    move(cursor / tavrin::kColumns, cursor % tavrin::kColumns);
    refresh();
    std::fflush(out_);
    const long now = ::lseek(fileno(out_), 0, SEEK_CUR);
    const long bytes = now - written_;
    written_ = now;
    return bytes;
  }

 private:
  void put(const TextScreen& grid, int x, int y) {
    const auto cell = static_cast<std::size_t>(y * tavrin::kColumns + x);
    const std::uint16_t code = grid.codes[cell];
    if (tavrin::is_double_right(code)) return;
    const TextAttr attr = grid.attrs[cell];
    attr_t flags = 0;
    if (attr & tavrin::kAttrBlink) flags |= A_BLINK;
    if (attr & tavrin::kAttrReverse) flags |= A_REVERSE;
    if (attr & tavrin::kAttrUnderline) flags |= A_UNDERLINE;
    const auto pair = static_cast<short>((attr >> 5) + 1);
    wchar_t text[2] = {static_cast<wchar_t>(glyphs_.of_cell(code).code_point), 0};
    const int width = ::wcwidth(text[0]);
    if (width <= 0) text[0] = L'?';
    cchar_t c;
    setcchar(&c, text, flags, pair, nullptr);
    mvadd_wch(y, x, &c);
    if (tavrin::is_double_left(code) && width != 2 && x + 1 < tavrin::kColumns) {
      // A glyph that ncurses gives one column: a blank keeps the next cell's place.
      wchar_t blank[2] = {L' ', 0};
      setcchar(&c, blank, flags, pair, nullptr);
      mvadd_wch(y, x + 1, &c);
    }
  }

  const tavrin::Glyphs& glyphs_;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
  long written_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: terminal_bytes DIR\n");
    return 2;
  }
  std::setlocale(LC_ALL, "C.UTF-8");
  using tavrin::bench::ScriptKey;
  std::vector<ScriptKey> keys = {{tavrin::kKeyDown, "bar down"}};
  // On to the last row of the page; the DOWN after it scrolls the list by one line (found
  // below as the first DOWN that changes more than the two rows of the bar).
  for (int i = 0; i < 30; ++i)
    keys.push_back({tavrin::kKeyDown, "down"});
  keys.push_back({tavrin::kKeyRight, "page right"});
  keys.push_back({tavrin::kKeyReturn, "viewer opened"});
  keys.push_back({tavrin::kKeyDown, "viewer one line down"});
  keys.push_back({tavrin::kKeyUp, "viewer one line up"});
  keys.push_back({tavrin::kKeyRight, "viewer page down"});
  keys.push_back({tavrin::kKeyRight, "viewer next record"});
  keys.push_back({tavrin::kKeyReturn, "back to the title list"});
  // Keys typed ahead are acted on and drawn once, as ncurses draws once per refresh.
  keys.push_back({tavrin::kKeyDown, "20 DOWNs at once", 20});
  keys.push_back({tavrin::kKeyEsc, "farewell"});

  const std::vector<tavrin::bench::Step> steps =
      tavrin::bench::run_script(argv[1], "SCREENS.LOG", keys, nullptr);

  tavrin::Glyphs glyphs("UTF-8");
  tavrin::FrameRenderer renderer(glyphs);
  CursesCounter curses(glyphs);
  const TextScreen* previous = nullptr;
  bool scrolled = false;
  for (const tavrin::bench::Step& step : steps) {
    long ours = 0;
    long theirs = 0;
    int rows_changed = 0;
    // The program's own screen (the alternate one) is taken with the first frame, and left
    // at the end with the farewell written on the shell's screen; ncurses takes it when it
    // starts (smcup) too.
    if (step.name == "start") ours += static_cast<long>(tavrin::sequence::kAlternateScreen.size());
    for (const TextScreen& frame : step.frames) {
      const bool last = &frame == &step.frames.back();
      ours += static_cast<long>(step.name == "farewell" && last
                                    ? tavrin::leave_own_screen(renderer, frame, true).size()
                                    : renderer.frame(frame).size());
      theirs += curses.frame(frame);
      if (previous != nullptr) {
        for (int y = 0; y < frame.rows; ++y) {
          const auto from = static_cast<std::ptrdiff_t>(y * tavrin::kColumns);
          if (!std::equal(frame.codes.begin() + from, frame.codes.begin() + from + 80,
                          previous->codes.begin() + from) ||
              !std::equal(frame.attrs.begin() + from, frame.attrs.begin() + from + 80,
                          previous->attrs.begin() + from)) {
            ++rows_changed;
          }
        }
      }
      previous = &frame;
    }
    std::string name = step.name;
    if (name == "down") {
      if (scrolled || rows_changed <= 3) continue;
      scrolled = true;
      name = "bar at the page end scrolls by one line";
    }
    std::printf("%s\t%ld\t%ld\n", name.c_str(), ours, theirs);
  }
  return 0;
}
