// A sequence of arbitrary grids drawn for a terminal in each codeset: the bytes are text of
// that codeset and the renderer's own sequences, nothing else, and on a UTF-8 terminal
// emulator every frame shows exactly the grid.
#include <array>
#include <memory>

#include "console/frame_renderer.hpp"
#include "console/vterm_screen.hpp"
#include "fuzz_support.hpp"

namespace tavrin::fuzz {
namespace {

struct Codeset {
  const char* name;  // as the locale names it
  const char* text;  // the table its text is checked in
};
constexpr Codeset kCodesets[] = {
    {"UTF-8", "UTF-8"}, {"SHIFT_JIS", "CP932"}, {"EUC-JP", "EUC-JP-MS"}};

const Glyphs& glyphs_for(std::size_t codeset) {
  static std::array<std::unique_ptr<Glyphs>, 3> made;
  if (!made[codeset]) made[codeset] = std::make_unique<Glyphs>(kCodesets[codeset].name);
  return *made[codeset];
}

bool number_list(std::string_view params, std::vector<int>& numbers) {
  numbers.clear();
  if (params.empty()) return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t semi = params.find(';', start);
    const std::string_view field = params.substr(start, semi - start);
    if (field.empty() || field.size() > 4) return false;
    int n = 0;
    for (char c : field) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    numbers.push_back(n);
    if (semi == std::string_view::npos) return true;
    start = semi + 1;
  }
}

// The frame's sequences are CUP and CHA inside the screen, SGR 0/4/5/7/30-37/40, EL, ED 2 and
// the cursor's show and hide; every other byte is text. Gives the text.
std::string sequences_removed(std::string_view frame, int rows) {
  std::string text;
  std::vector<int> n;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (frame[i] != '\x1b') {
      text += frame[i];
      continue;
    }
    check(i + 1 < frame.size() && frame[i + 1] == '[', "ESC that starts no CSI");
    std::size_t end = i + 2;
    const bool private_mode = end < frame.size() && frame[end] == '?';
    if (private_mode) ++end;
    const std::size_t params_at = end;
    while (end < frame.size() && ((frame[end] >= '0' && frame[end] <= '9') || frame[end] == ';'))
      ++end;
    check(end < frame.size(), "a sequence cut off");
    const std::string_view params = frame.substr(params_at, end - params_at);
    const char final_byte = frame[end];
    check(number_list(params, n), "malformed parameters");
    if (private_mode) {
      check(params == "25" && (final_byte == 'h' || final_byte == 'l'), "an unknown mode");
    } else if (final_byte == 'H') {
      check(n.size() <= 2, "CUP with too many parameters");
      check(n.empty() || (n[0] >= 1 && n[0] <= rows), "CUP outside the rows");
      check(n.size() < 2 || (n[1] >= 1 && n[1] <= kColumns), "CUP outside the columns");
    } else if (final_byte == 'G') {
      check(n.size() == 1 && n[0] >= 1 && n[0] <= kColumns, "CHA outside the columns");
    } else if (final_byte == 'm') {
      for (int v : n) {
        check(v == 0 || v == 4 || v == 5 || v == 7 || (v >= 30 && v <= 37) || v == 40,
              "an SGR the renderer does not use");
      }
    } else if (final_byte == 'K') {
      check(n.empty(), "EL other than to the end of the row");
    } else if (final_byte == 'J') {
      check(params == "2", "ED other than the whole screen");
    } else {
      fail("a sequence the renderer does not use");
    }
    i = end;
  }
  return text;
}

void check_codeset_text(std::string_view text, const char* codeset) {
  std::u32string decoded;
  check(decode(text, codeset, decoded), "text not valid in the terminal's codeset");
  for (char32_t c : decoded) {
    check(c >= 0x20 && !(c >= 0x7F && c <= 0x9F), "a control character in the text");
  }
}

constexpr int kPalette[8] = {0, 4, 1, 5, 2, 6, 3, 7};  // SGR 30 + index, by attribute bits 7-5

void check_colours(const testing::VtermScreen::Cell& cell, TextAttr attr) {
  check(cell.fg == kPalette[attr >> 5], "a cell in another colour");
  check(cell.bg == 0, "a cell not on black");
  check(cell.reverse == ((attr & kAttrReverse) != 0), "reverse not as the grid says");
  check(cell.underline == ((attr & kAttrUnderline) != 0), "underline not as the grid says");
  check(cell.blink == ((attr & kAttrBlink) != 0), "blink not as the grid says");
}

// An erased cell or one drawn as a blank: black, neither reverse nor underlined.
void check_erased(const testing::VtermScreen::Cell& cell) {
  check(cell.ch == U' ', "a glyph where the grid holds a blank");
  check(cell.bg == 0, "a blank not on black");
  check(!cell.reverse && !cell.underline, "an erased cell reversed or underlined");
}

void check_picture(const testing::VtermScreen& vt, const TextScreen& s, const Glyphs& glyphs) {
  for (int y = 0; y < s.rows; ++y) {
    const std::size_t base = static_cast<std::size_t>(y * kColumns);
    const auto code_at = [&](int x) { return s.codes[base + static_cast<std::size_t>(x)]; };
    const auto attr_at = [&](int x) { return s.attrs[base + static_cast<std::size_t>(x)]; };
    if (s.fkey_line != 0 && y == s.rows - 1) {
      for (int x = 0; x < kColumns; ++x)
        check_erased(vt.cell(x, y));
      continue;
    }
    // What each cell shows: a blank (invisible, a blank code, a right half on its own), a
    // single glyph, or a double-byte character over two cells or split by the row's end.
    enum class Shows { blank, single, pair, split };
    std::array<Shows, kColumns> shows{};
    for (int x = 0; x < kColumns; ++x) {
      const std::uint16_t code = code_at(x);
      if ((attr_at(x) & 1) == 0 || code == 0x20 || is_double_right(code)) {
        shows[x] = Shows::blank;
      } else if (is_double_left(code)) {
        if (x + 1 < kColumns && code_at(x + 1) == (code | kRightHalfMark)) {
          shows[x] = Shows::pair;
          shows[++x] = Shows::pair;
        } else {
          shows[x] = Shows::split;
        }
      } else {
        shows[x] = Shows::single;
      }
    }
    int tail = kColumns;
    while (tail > 0 && shows[tail - 1] == Shows::blank &&
           (attr_at(tail - 1) & (kAttrReverse | kAttrUnderline)) == 0)
      --tail;
    for (int x = 0; x < kColumns; ++x) {
      const testing::VtermScreen::Cell cell = vt.cell(x, y);
      const TextAttr attr = attr_at(x);
      switch (shows[x]) {
        case Shows::blank:
          if (x >= tail) {
            check_erased(cell);
          } else {
            check(cell.ch == U' ', "a glyph where the grid holds a blank");
            check(cell.bg == 0, "a blank not on black");
            check(cell.reverse == ((attr & kAttrReverse) != 0), "a blank's reverse");
            check(cell.underline == ((attr & kAttrUnderline) != 0), "a blank's underline");
          }
          break;
        case Shows::single:
          check(cell.ch == glyphs.of_cell(code_at(x)).code_point, "a cell shows another glyph");
          check(cell.width == 1, "a single glyph more than one column wide");
          check_colours(cell, attr);
          break;
        case Shows::split: {
          const Glyph& g = glyphs.of_cell(code_at(x));
          const char32_t want =
              g.width == GlyphWidth::narrow ? g.code_point : glyphs.split_stand_in().code_point;
          check(cell.ch == want, "a split character shows another glyph");
          check(cell.width == 1, "a split character more than one column wide");
          check_colours(cell, attr);
          break;
        }
        case Shows::pair: {
          const Glyph& g = glyphs.of_cell(code_at(x));
          check(cell.ch == g.code_point, "a double-byte cell shows another glyph");
          check_colours(cell, attr);
          const testing::VtermScreen::Cell right = vt.cell(x + 1, y);
          if (g.width == GlyphWidth::wide) {
            check(cell.width == 2, "a wide glyph not two columns wide");
            check(right.ch == static_cast<char32_t>(-1), "a wide glyph's right half");
          } else {
            check(right.ch == U' ', "a glyph in the right half of a narrow pair");
            check_colours(right, attr);
          }
          ++x;
          break;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin;
  using namespace tavrin::fuzz;
  InputReader in(bytes_of(data, size));
  const std::size_t codeset = in.byte() % 3;
  const bool on_emulator = codeset == 0;
  const Glyphs& glyphs = glyphs_for(codeset);
  int rows = 1 + in.byte() % 60;
  TextScreen s(rows);
  FrameRenderer renderer(glyphs);
  auto vt = std::make_unique<testing::VtermScreen>(rows);

  const auto show = [&] {
    const std::string frame = renderer.frame(s);
    check_codeset_text(sequences_removed(frame, rows), kCodesets[codeset].text);
    if (!on_emulator) return;
    vt->feed(frame);
    check(vt->property_changes() == 0, "the frame set a terminal property");
    check(vt->scrolled_lines() == 0, "the frame scrolled the terminal");
    check_picture(*vt, s, glyphs);
    check(vt->cursor_visible() == s.cursor_shown, "the cursor's visibility");
    if (s.cursor_shown) {
      const int cell = s.cursor / 2;
      check(vt->cursor_x() == cell % kColumns, "the cursor in another column");
      check(vt->cursor_y() == std::min(cell / kColumns, rows - 1), "the cursor on another row");
    }
  };

  for (int op = 0; op < 96 && !in.empty(); ++op) {
    switch (in.byte() % 10) {
      case 0: {
        locate(s, in.byte() % kColumns, in.byte() % rows);
        s.attr = in.byte();
        const std::uint8_t tab_width = in.byte() % 9;
        put_text(s, in.bytes(in.byte() % 96), tab_width);
        break;
      }
      case 1: {
        // Any code and attribute at all, whether put_cell could make it or not.
        const std::size_t cell = in.word() % static_cast<std::size_t>(s.cell_count());
        s.codes[cell] = in.word();
        s.attrs[cell] = in.byte();
        break;
      }
      case 2: {
        const int x = in.byte() % kColumns;
        const int y = in.byte() % rows;
        fill_attr(s, x, y, in.byte(), in.byte());
        break;
      }
      case 3:
        clear_screen(s);
        break;
      case 4:
        s.fkey_line = in.byte() & 1;
        break;
      case 5:
        s.cursor = in.word();
        s.cursor_shown = (in.byte() & 1) != 0;
        break;
      case 6:
        renderer.redraw_all();
        break;
      case 7:
        renderer.forget_terminal_state();
        break;
      case 8: {
        // The window took another size: a new grid, and the emulator at that size.
        rows = 1 + in.byte() % 60;
        const std::uint8_t fkey_line = s.fkey_line;
        s = TextScreen(rows);
        s.fkey_line = fkey_line;
        vt = std::make_unique<testing::VtermScreen>(rows);
        renderer.redraw_all();
        break;
      }
      default:
        show();
        break;
    }
  }
  show();
  return 0;
}
