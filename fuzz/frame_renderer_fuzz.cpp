// A sequence of arbitrary grids drawn for a terminal in each codeset: the bytes are text of
// that codeset and the renderer's own sequences, nothing else, and on a UTF-8 terminal
// emulator every frame shows exactly the grid.
#include <array>
#include <cstdio>
#include <memory>

#include "console/frame_renderer.hpp"
#include "console/vterm_screen.hpp"
#include "fuzz_support.hpp"
#include "text/glyphs.hpp"
#include "text/stream_codeset.hpp"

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

// The frame's sequences are CUP and CHA inside the screen, SGR 0/4/5/7/30-37/40, EL, ED to
// the end or of the whole screen, a scrolling region inside the screen (or its reset), scrolls
// of a region by up to its rows, and the cursor's show and hide; every other byte is text.
// Gives the text.
std::string sequences_removed(std::string_view frame, int rows, int columns) {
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
      check(n.size() < 2 || (n[1] >= 1 && n[1] <= columns), "CUP outside the columns");
    } else if (final_byte == 'G') {
      check(n.size() == 1 && n[0] >= 1 && n[0] <= columns, "CHA outside the columns");
    } else if (final_byte == 'm') {
      for (int v : n) {
        check(v == 0 || v == 4 || v == 5 || v == 7 || (v >= 30 && v <= 37) || v == 40,
              "an SGR the renderer does not use");
      }
    } else if (final_byte == 'K') {
      check(n.empty(), "EL other than to the end of the row");
    } else if (final_byte == 'J') {
      check(params.empty() || params == "0" || params == "2", "ED of another part of the screen");
    } else if (final_byte == 'r') {
      check(n.empty() || (n.size() == 2 && n[0] >= 1 && n[0] < n[1] && n[1] <= rows),
            "a scrolling region outside the screen");
    } else if (final_byte == 'S' || final_byte == 'T') {
      check(n.size() <= 1 && (n.empty() || (n[0] >= 1 && n[0] <= rows)),
            "a scroll of more than the screen");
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
constexpr TextAttr kDrawnBits = 0xEE;                  // colour, blink, reverse, underline

// What a cell of the emulator must show for the grid.
struct Expected {
  enum class Kind : std::uint8_t {
    erased,      // a blank on black, neither reverse nor underlined
    blank,       // a blank in the cell's reverse and underline
    pad,         // a blank in all the cell's colours: the right half of a narrow pair
    glyph,       // a glyph in the cell's colours
    right_half,  // the right half of a wide glyph
  };
  Kind kind = Kind::erased;
  char32_t ch = U' ';
  int width = 0;  // 0: either
  TextAttr attr = 0;

  bool operator==(const Expected&) const = default;
};

using Cell = testing::VtermScreen::Cell;

std::string hex(std::uint32_t n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04X", n);
  return buffer;
}

bool colours_match(const Cell& cell, TextAttr attr) {
  return cell.fg == kPalette[attr >> 5] && cell.bg == 0 &&
         cell.reverse == ((attr & kAttrReverse) != 0) &&
         cell.underline == ((attr & kAttrUnderline) != 0) &&
         cell.blink == ((attr & kAttrBlink) != 0);
}

// A blank shows its colour only where reverse (the colour is its background) or underline
// (the line is in it) makes it visible; blinking shows nothing on a blank.
bool blank_matches(const Cell& cell, TextAttr attr) {
  const bool reverse = (attr & kAttrReverse) != 0;
  const bool underline = (attr & kAttrUnderline) != 0;
  return cell.ch == U' ' && cell.bg == 0 && cell.reverse == reverse &&
         cell.underline == underline && (!(reverse || underline) || cell.fg == kPalette[attr >> 5]);
}

bool shows(const Cell& cell, const Expected& e) {
  switch (e.kind) {
    case Expected::Kind::erased:
      return cell.ch == U' ' && cell.bg == 0 && !cell.reverse && !cell.underline;
    case Expected::Kind::blank:
    case Expected::Kind::pad:
      return blank_matches(cell, e.attr);
    case Expected::Kind::glyph:
      return cell.ch == e.ch && (e.width == 0 || cell.width == e.width) &&
             colours_match(cell, e.attr);
    case Expected::Kind::right_half:
      return cell.ch == static_cast<char32_t>(-1);
  }
  return false;
}

// The picture of the grid, cell by cell: invisible cells, blank codes and right halves on
// their own are blanks, and those that end a row without reverse or underline are erased; a
// double-byte character covers its two cells, or stands in the last cell alone when the row
// splits it.
std::vector<Expected> expected_picture(const TextScreen& s, const Glyphs& glyphs) {
  using Kind = Expected::Kind;
  std::vector<Expected> picture(static_cast<std::size_t>(s.cell_count()));
  for (int y = 0; y < s.rows; ++y) {
    Expected* row = &picture[static_cast<std::size_t>(y * s.columns)];
    if (s.fkey_line != 0 && y == s.rows - 1) continue;
    const std::size_t base = static_cast<std::size_t>(y * s.columns);
    const auto code_at = [&](int x) { return s.codes[base + static_cast<std::size_t>(x)]; };
    for (int x = 0; x < s.columns; ++x) {
      const std::uint16_t code = code_at(x);
      const auto attr =
          static_cast<TextAttr>(s.attrs[base + static_cast<std::size_t>(x)] & (kDrawnBits | 1));
      const auto drawn = static_cast<TextAttr>(attr & kDrawnBits);
      if ((attr & 1) == 0 || code == 0x20 || is_double_right(code)) {
        row[x] = {Kind::blank, U' ', 0, drawn};
      } else if (is_double_left(code) && x + 1 < s.columns &&
                 code_at(x + 1) == (code | kRightHalfMark)) {
        const Glyph& g = glyphs.of_cell(code);
        const bool wide = g.width == GlyphWidth::wide;
        row[x] = {Kind::glyph, g.code_point, wide ? 2 : 0, drawn};
        row[++x] =
            wide ? Expected{Kind::right_half, 0, 0, drawn} : Expected{Kind::pad, U' ', 0, drawn};
      } else if (is_double_left(code)) {
        const Glyph& g = glyphs.of_cell(code);
        const char32_t c =
            g.width == GlyphWidth::narrow ? g.code_point : glyphs.split_stand_in().code_point;
        row[x] = {Kind::glyph, c, 1, drawn};
      } else {
        row[x] = {Kind::glyph, glyphs.of_cell(code).code_point, 1, drawn};
      }
    }
    for (int x = s.columns - 1; x >= 0 && row[x].kind == Kind::blank &&
                                (row[x].attr & (kAttrReverse | kAttrUnderline)) == 0;
         --x)
      row[x] = Expected{};
  }
  return picture;
}

// Stream text written over the picture: the cells it covered and what the grid showed there.
// Such a cell may go on showing the stream's text, or what is left of a wide glyph half of
// which the text covered, until the grid changes there.
struct Covered {
  bool covered = false;
  Expected under;
};

void check_picture(const testing::VtermScreen& vt, const TextScreen& s, const Glyphs& glyphs,
                   const std::vector<Covered>& covers) {
  const std::vector<Expected> picture = expected_picture(s, glyphs);
  for (int c = 0; c < s.cell_count(); ++c) {
    const Cell cell = vt.cell(c % s.columns, c / s.columns);
    const Expected& want = picture[static_cast<std::size_t>(c)];
    if (shows(cell, want)) continue;
    const Covered& cover = covers[static_cast<std::size_t>(c)];
    // Emulators differ over half a wide glyph written over: it is erased, or stays cut.
    const bool stream_text = cell.ch == U'S' || cell.ch == U' ' || cell.ch == want.ch;
    if (cover.covered && cover.under == want && stream_text) continue;
    fail("cell (" + std::to_string(c % s.columns) + "," + std::to_string(c / s.columns) +
         ") shows U+" + hex(cell.ch) + " width " + std::to_string(cell.width) + " fg " +
         std::to_string(cell.fg) + " bg " + std::to_string(cell.bg) +
         (cell.reverse ? " reverse" : "") + (cell.underline ? " underline" : "") +
         (cell.blink ? " blink" : "") + ", the grid U+" + hex(want.ch) + " kind " +
         std::to_string(static_cast<int>(want.kind)) + " attr " + hex(want.attr) +
         (cover.covered ? ", covered" : ""));
  }
}

}  // namespace
}  // namespace tavrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin;
  using namespace tavrin::fuzz;
  InputReader in(bytes_of(data, size));
  // The codeset, and past its three values the grid's width: 80 to 120 columns.
  const std::uint8_t first = in.byte();
  const std::size_t codeset = first % 3;
  int columns = kColumns + first / 3 % 41;
  const bool on_emulator = codeset == 0;
  const Glyphs& glyphs = glyphs_for(codeset);
  int rows = 1 + in.byte() % 60;
  TextScreen s(rows, columns);
  FrameRenderer renderer(glyphs);
  auto vt = std::make_unique<testing::VtermScreen>(rows, columns);
  std::vector<Covered> covers(static_cast<std::size_t>(s.cell_count()));

  const auto show = [&] {
    const std::string frame = renderer.frame(s);
    check_codeset_text(sequences_removed(frame, rows, s.columns), kCodesets[codeset].text);
    if (!on_emulator) return;
    vt->feed(frame);
    check(vt->property_changes() == 0, "the frame set a terminal property");
    check(vt->scrolled_lines() == 0, "the frame scrolled the terminal");
    check_picture(*vt, s, glyphs, covers);
    check(vt->cursor_visible() == s.cursor_shown, "the cursor's visibility");
    if (s.cursor_shown) {
      const int cell = s.cursor / 2;
      check(vt->cursor_x() == cell % s.columns, "the cursor in another column");
      check(vt->cursor_y() == std::min(cell / s.columns, rows - 1), "the cursor on another row");
    }
  };

  for (int op = 0; op < 96 && !in.empty(); ++op) {
    switch (in.byte() % 11) {
      case 0: {
        locate(s, in.byte() % s.columns, in.byte() % rows);
        s.attr = in.byte();
        const std::uint8_t tab_width = in.byte() % 9;
        const std::string_view text = in.bytes(in.byte() % 96);
        put_text(s, text, tab_width);
        // The same bytes written to the stream: text of the codeset and its newlines only.
        const std::string stream = convert_stream_text(glyphs, text);
        std::string without_newlines;
        for (std::size_t i = 0; i < stream.size(); ++i) {
          if (stream.compare(i, 2, "\r\n") == 0) {
            ++i;
          } else {
            without_newlines += stream[i];
          }
        }
        check(without_newlines.find('\x1b') == std::string::npos, "ESC in the stream's text");
        check_codeset_text(without_newlines, kCodesets[codeset].text);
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
        const int x = in.byte() % s.columns;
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
        covers.assign(covers.size(), Covered{});
        break;
      case 7:
        renderer.forget_terminal_state();
        break;
      case 8: {
        // The window took another size: a new grid, and the emulator at that size.
        const std::uint8_t window = in.byte();
        rows = 1 + window % 60;
        columns = kColumns + window / 60 * 10;
        const std::uint8_t fkey_line = s.fkey_line;
        s = TextScreen(rows, columns);
        s.fkey_line = fkey_line;
        vt = std::make_unique<testing::VtermScreen>(rows, columns);
        covers.assign(static_cast<std::size_t>(s.cell_count()), Covered{});
        renderer.redraw_all();
        break;
      }
      case 10: {
        // Text written to the stream over the picture, within one row, as the console writes
        // it once the program has the screen: the frame first, then the text.
        const int x = in.byte() % s.columns;
        const int y = in.byte() % rows;
        const int count = std::min<int>(in.byte() % 16, s.columns - x);
        if (!renderer.has_drawn() || count == 0) break;
        show();
        const std::vector<Expected> picture = expected_picture(s, glyphs);
        if (on_emulator) {
          vt->feed("\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) +
                   "H\x1b[0;37;40m" + std::string(static_cast<std::size_t>(count), 'S'));
        }
        for (int c = y * s.columns + x - 1; c <= y * s.columns + x + count; ++c) {
          if (c < y * s.columns || c >= (y + 1) * s.columns) continue;
          covers[static_cast<std::size_t>(c)] = {true, picture[static_cast<std::size_t>(c)]};
        }
        for (int i = 0; i < count; ++i)
          renderer.cover_cells(s, y * s.columns + x + i, 1);
        renderer.forget_terminal_state();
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
