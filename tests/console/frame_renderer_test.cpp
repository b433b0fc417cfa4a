#include "console/frame_renderer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "console/vterm_screen.hpp"

namespace tavrin {
namespace {

using testing::VtermScreen;

// "ア名前のテスト　です"
constexpr std::string_view kJapanese =
    "\x83"
    "A\x96\xBC\x91O\x82\xCC\x83"
    "e\x83X\x83g\x81@\x82\xC5\x82\xB7";
// "☆★○※→"
constexpr std::string_view kAmbiguous = "\x81\x99\x81\x9A\x81\x9B\x81\xA6\x81\xA8";
constexpr std::string_view kKatakanaA =
    "\x83"
    "A";                                        // "ア"
constexpr std::string_view kStar = "\x81\x99";  // "☆"
// "［ＳＩＧ］日本語のタイトル行　テスト"
constexpr std::string_view kTitle =
    "\x81m\x82r\x82h\x82"
    "f\x81n\x93\xFA\x96{\x8C\xEA\x82\xCC\x83^\x83"
    "C\x83g\x83\x8B\x8Ds\x81@\x83"
    "e\x83X\x83g";

std::string to_utf8_char(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

constexpr int kPalette[8] = {0, 4, 1, 5, 2, 6, 3, 7};  // SGR 30 + index, by attribute bits 7-5

std::string at(int x, int y) {
  std::string where = "(";
  where += std::to_string(x);
  where += ',';
  where += std::to_string(y);
  where += ')';
  return where;
}

void expect_attrs(const VtermScreen::Cell& cell, TextAttr attr, const std::string& where) {
  EXPECT_EQ(cell.fg, kPalette[attr >> 5]) << where;
  EXPECT_EQ(cell.bg, 0) << where << ": not on black";
  EXPECT_EQ(cell.reverse, (attr & kAttrReverse) != 0) << where;
  EXPECT_EQ(cell.underline, (attr & kAttrUnderline) != 0) << where;
  EXPECT_EQ(cell.blink, (attr & kAttrBlink) != 0) << where;
}

// attr 0: a blank of any colour. Blank or not, every cell is on black.
void expect_blank(const VtermScreen::Cell& cell, TextAttr attr, const std::string& where) {
  EXPECT_EQ(cell.ch, U' ') << where;
  EXPECT_EQ(cell.bg, 0) << where << ": not on black";
  if (cell.ch == U' ' && attr != 0) {
    EXPECT_EQ(cell.fg, kPalette[attr >> 5]) << where;
  }
  EXPECT_EQ(cell.reverse, (attr & kAttrReverse) != 0) << where;
  EXPECT_EQ(cell.underline, (attr & kAttrUnderline) != 0) << where;
}

// What a user sees on the emulator is the grid: every glyph in its cells and colours, every
// double-byte character over exactly its two cells, the key line's row blank.
// With the terminal's width for ambiguous glyphs known to be one column, a line glyph's second
// cell holds the line that goes on to its right.
void expect_picture(const VtermScreen& vt, const TextScreen& screen, const Glyphs& glyphs,
                    int ambiguous_columns = 0) {
  for (int y = 0; y < screen.rows; ++y) {
    const auto code_at = [&](int x) {
      return screen.codes[static_cast<std::size_t>(y * kColumns + x)];
    };
    const auto blank_at = [&](int x) {
      const std::uint16_t code = code_at(x);
      const bool right_of_pair =
          x > 0 && is_double_right(code) && code_at(x - 1) == (code & 0x7FFF);
      return code == 0x20 || (is_double_right(code) && !right_of_pair);
    };
    // Blanks that end a row may show in any colour, unless reverse or underlined.
    int tail = kColumns;
    while (tail > 0 && blank_at(tail - 1) &&
           !(screen.attrs[static_cast<std::size_t>(y * kColumns + tail - 1)] &
             (kAttrReverse | kAttrUnderline)))
      --tail;
    for (int x = 0; x < kColumns; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * kColumns + x);
      const std::uint16_t code = screen.codes[i];
      const TextAttr attr = screen.attrs[i];
      const VtermScreen::Cell cell = vt.cell(x, y);
      if (screen.fkey_line && y == screen.rows - 1) {
        expect_blank(cell, 0, at(x, y));
      } else if (code == 0x20 || is_double_right(code)) {
        expect_blank(cell, x >= tail ? 0 : attr, at(x, y));
      } else if (is_double_left(code) && x + 1 < kColumns &&
                 screen.codes[i + 1] == (code | kRightHalfMark)) {
        const Glyph& g = glyphs.of_cell(code);
        EXPECT_EQ(cell.ch, g.code_point) << at(x, y);
        expect_attrs(cell, attr, at(x, y));
        const VtermScreen::Cell right = vt.cell(x + 1, y);
        if (g.width == GlyphWidth::wide) {
          EXPECT_EQ(cell.width, 2) << at(x, y);
          EXPECT_EQ(right.ch, static_cast<char32_t>(-1)) << at(x + 1, y);
        } else if (ambiguous_columns == 1 && g.arm == LineArm::blank) {
          expect_blank(right, attr, at(x + 1, y));
        } else if (ambiguous_columns == 1 && g.arm != LineArm::none) {
          EXPECT_EQ(right.ch, g.arm == LineArm::light ? U'─' : U'━') << at(x + 1, y);
          expect_attrs(right, attr, at(x + 1, y));
        } else {
          // Its second cell a blank, of any colour unless reverse or underline shows it.
          const bool seen = (attr & (kAttrReverse | kAttrUnderline)) != 0;
          expect_blank(right, seen ? attr : 0, at(x + 1, y));
        }
        ++x;
      } else if (is_double_left(code)) {
        EXPECT_EQ(cell.ch, glyphs.split_stand_in().code_point) << at(x, y);
        EXPECT_EQ(cell.width, 1) << at(x, y);
        expect_attrs(cell, attr, at(x, y));
      } else {
        EXPECT_EQ(cell.ch, glyphs.of_cell(code).code_point) << at(x, y);
        expect_attrs(cell, attr, at(x, y));
      }
    }
  }
}

// Nothing but cursor moves, SGR 0/4/5/7/30-37/40, erase, a scrolling region and scrolls in it,
// and cursor show/hide, and no other control byte at all.
void expect_only_allowed_sequences(const std::string& bytes) {
  static const std::regex allowed(R"(\x1b\[(\d+(;\d+)?H|\d+G|H|K|J|2J|\d+;\d+r|r|\d*[ST]|\?25[hl]|)"
                                  R"((0|[457]|3[0-7]|40)(;(0|[457]|3[0-7]|40))*m))");
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1B) {
      std::smatch m;
      const std::string rest = bytes.substr(i, 24);
      ASSERT_TRUE(std::regex_search(rest, m, allowed, std::regex_constants::match_continuous))
          << "sequence at byte " << i << ": " << rest.substr(1);
      i += static_cast<std::size_t>(m.length(0)) - 1;
    } else {
      ASSERT_FALSE(b < 0x20 || b == 0x7F) << "control byte " << int{b} << " at byte " << i;
      // C1 controls in UTF-8: U+0080-U+009F.
      ASSERT_FALSE(b == 0xC2 && i + 1 < bytes.size() &&
                   static_cast<unsigned char>(bytes[i + 1]) < 0xA0)
          << "C1 control at byte " << i;
    }
  }
}

class FrameRendererTest : public ::testing::Test {
 protected:
  FrameRendererTest() : screen(25), renderer(glyphs), vt(25) { screen.fkey_line = 0; }

  std::string show() {
    std::string bytes = renderer.frame(screen);
    expect_only_allowed_sequences(bytes);
    vt.feed(bytes);
    return bytes;
  }
  // What row y shows from column x on, its blanks at the end taken off but one.
  std::string from_column(int y, int x) const {
    std::string shown;
    for (int column = x; column < kColumns; ++column) {
      const char32_t c = vt.cell(column, y).ch;
      if (c == static_cast<char32_t>(-1)) continue;
      shown += c == 0 ? std::string(" ") : to_utf8_char(c);
    }
    while (shown.size() >= 2 && shown.substr(shown.size() - 2) == "  ")
      shown.pop_back();
    return shown;
  }
  void text(int x, int y, std::string_view s, TextAttr attr = kWhite) {
    locate(screen, x, y);
    screen.attr = attr;
    put_text(screen, s, 4);
  }

  // Line n of a page, each unlike the others: double-byte, ambiguous and half-width glyphs,
  // a character that the row end splits, colours and reverse; all in white when plain.
  void draw_line(int y, int n, bool plain = false) {
    static constexpr TextAttr kColours[] = {0xE1, 0xA1, 0xC1, 0x81, 0x61, 0xE5};
    const TextAttr attr = plain ? kWhite : kColours[n % 6];
    text(0, y, std::string(kColumns, ' '), attr);
    std::string line = std::to_string(100 + n) + " ";
    switch (n % 4) {
      case 0:
        line += kJapanese;
        break;
      case 1:
        line += std::string(kAmbiguous) + " \xC3\xBD\xC4 " + std::string(kStar);  // "ﾃｽﾄ"
        break;
      case 2:
        line += kTitle;
        break;
      default:
        line += std::string(75, '-') + std::string(kKatakanaA);
    }
    text(0, y, line, attr);
  }
  void draw_page(int top, int bottom, int first_line, bool plain = false) {
    for (int y = top; y <= bottom; ++y)
      draw_line(y, first_line + y - top, plain);
  }
  // A linefeed on the last row scrolls the whole screen only when no region is set.
  void expect_no_region_left() {
    const int before = vt.scrolled_lines();
    vt.feed("\x1b[25;1H\n");
    EXPECT_EQ(vt.scrolled_lines(), before + 1) << "a scrolling region is still set";
  }

  Glyphs glyphs;
  TextScreen screen;
  FrameRenderer renderer;
  VtermScreen vt;
};

// Rows scrolled up off the top row go into the scrollback, on xterm even from a region.
bool scrolls_off_the_top_row(const std::string& bytes) {
  static const std::regex step(R"(\x1b\[(\d+);\d+r|\x1b\[r|\x1b\[\d*S)");
  int top = 1;
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), step);
       it != std::sregex_iterator(); ++it) {
    if (it->str().back() == 'r') {
      top = (*it)[1].matched ? std::stoi((*it)[1].str()) : 1;
    } else if (top == 1) {
      return true;
    }
  }
  return false;
}

bool scrolls(const std::string& bytes) {
  static const std::regex scroll(R"(\x1b\[\d*[ST])");
  return std::regex_search(bytes, scroll);
}

// Fed every byte sent, a terminal that draws ambiguous glyphs two columns wide shows every
// other glyph in the same column as the one that draws them narrow.
void expect_columns_kept_when_wide(const std::string& bytes, const VtermScreen& narrow) {
  static constexpr std::u32string_view kNarrowGlyphs = U"☆★○※→";
  std::string as_wide = bytes;
  for (std::string_view glyph : {"☆", "★", "○", "※", "→"}) {
    for (std::size_t p = as_wide.find(glyph); p != std::string::npos; p = as_wide.find(glyph, p))
      as_wide.replace(p, glyph.size(), "〓");
  }
  VtermScreen wide(25);
  wide.feed(as_wide);
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      const char32_t c = narrow.cell(x, y).ch;
      if (kNarrowGlyphs.find(c) != std::u32string_view::npos) {
        EXPECT_EQ(wide.cell(x, y).ch, U'〓') << at(x, y);
        ++x;
      } else {
        EXPECT_EQ(wide.cell(x, y).ch, c) << at(x, y);
      }
    }
  }
}

TEST_F(FrameRendererTest, FirstFrameClearsAndShowsJapaneseTextInItsColours) {
  vt.feed("left over from the shell");
  text(0, 0, "TAVRIN", 0xA5);
  text(2, 3, kJapanese, 0xC1);
  text(2, 4, kTitle, 0x89);
  text(0, 6, "blink", 0xC7);
  text(10, 6, "red", 0x41);
  text(20, 6, "green", 0x81);
  text(30, 6, "magenta", 0x61);
  text(40, 6, "black", 0x01);
  fill_attr(screen, 0, 10, 80, 0xE5);
  show();
  expect_picture(vt, screen, glyphs);
  EXPECT_EQ(vt.row_text(3).substr(0, 2 + kJapanese.size() * 3 / 2), "  ア名前のテスト　です");
  EXPECT_EQ(vt.scrolled_lines(), 0);
}

TEST_F(FrameRendererTest, AmbiguousWidthCharactersKeepTheColumnsEitherWay) {
  text(10, 2, kAmbiguous);
  text(20, 2, "X");
  text(10, 3, kAmbiguous, 0xE5);
  text(20, 3, "X");
  const std::string bytes = show();
  expect_picture(vt, screen, glyphs);

  // A terminal that draws them two columns wide: stand in a wide glyph for each of them.
  std::string as_wide = bytes;
  for (std::string_view narrow : {"☆", "★", "○", "※", "→"}) {
    for (std::size_t p = as_wide.find(narrow); p != std::string::npos;
         p = as_wide.find(narrow, p)) {
      as_wide.replace(p, narrow.size(), "〓");
    }
  }
  VtermScreen wide_terminal(25);
  wide_terminal.feed(as_wide);
  for (int y : {2, 3}) {
    for (int x = 10; x < 20; x += 2)
      EXPECT_EQ(wide_terminal.cell(x, y).ch, U'〓') << at(x, y);
    EXPECT_EQ(wide_terminal.cell(20, y).ch, U'X') << y;
  }
  EXPECT_TRUE(wide_terminal.cell(10, 3).reverse);
}

// The old machine's box: ┌ ─ ─ ┐ over two cells each, │ at the sides, in reverse.
constexpr std::string_view kBoxTop = "\x86\xB1\x86\xA3\x86\xA3\x86\xB5";
constexpr std::string_view kBoxSide =
    "\x86\xA5"
    "ab\x86\xA5";
// CP932's own ┏ ━ ┓ and ├ ┼ ┤: heavy and crossing lines.
constexpr std::string_view kHeavyAndCrossing = "\x84\xAC\x84\xAA\x84\xAD \x84\xA5\x84\xA9\x84\xA7";

TEST_F(FrameRendererTest, LineGlyphsOnATerminalThatDrawsThemOneColumnWideAreUnbroken) {
  renderer.set_ambiguous_columns(1);
  text(10, 2, kBoxTop, 0xE5);
  text(10, 3, kBoxSide, 0xE5);
  text(10, 4, kHeavyAndCrossing);
  text(10, 5, kAmbiguous);
  show();
  EXPECT_EQ(from_column(2, 10), "┌─────┐ ");
  EXPECT_EQ(from_column(3, 10), "│ ab│ ");
  EXPECT_EQ(from_column(4, 10), "┏━━━┓  ├─┼─┤ ");
  // Every other glyph of ambiguous width keeps its blank.
  EXPECT_EQ(from_column(5, 10), "☆ ★ ○ ※ → ");
  EXPECT_TRUE(vt.cell(17, 2).reverse);
}

TEST_F(FrameRendererTest, LineGlyphsOnATerminalThatDrawsThemTwoColumnsWideStandAlone) {
  renderer.set_ambiguous_columns(2);
  text(10, 2, kBoxTop, 0xE5);
  text(20, 2, "X");
  const std::string bytes = show();
  EXPECT_EQ(bytes.find("\x1b[12G"), std::string::npos) << "no column moves inside the box";
  // Fed to a terminal that draws them two columns wide (wide stand-ins), the X stays.
  std::string as_wide = bytes;
  for (std::string_view line : {"┌", "─", "┐"}) {
    for (std::size_t p = as_wide.find(line); p != std::string::npos; p = as_wide.find(line, p))
      as_wide.replace(p, line.size(), "〓");
  }
  VtermScreen wide(25);
  wide.feed(as_wide);
  for (int x = 10; x < 18; x += 2)
    EXPECT_EQ(wide.cell(x, 2).ch, U'〓') << x;
  EXPECT_EQ(wide.cell(20, 2).ch, U'X');
}

TEST_F(FrameRendererTest, TheWidthLearnedLaterDrawsTheLineGlyphsAgain) {
  text(10, 2, kBoxTop, 0xE5);
  text(30, 3, kStar);
  show();
  EXPECT_EQ(from_column(2, 10), "┌ ─ ─ ┐ ") << "not known yet: as any glyph";
  renderer.set_ambiguous_columns(1);
  const std::string again = show();
  EXPECT_EQ(from_column(2, 10), "┌─────┐ ");
  EXPECT_EQ(again.find("☆"), std::string::npos) << "only the line glyphs are sent again";
  expect_picture(vt, screen, glyphs, 1);
}

TEST_F(FrameRendererTest, ACharacterSplitByTheRowEndHarmsNeitherRow) {
  text(0, 3, std::string(79, 'a') + std::string(kKatakanaA) + "b");
  text(0, 6, std::string(79, 'c') + std::string(kStar) + "d");
  text(0, 9, std::string(78, 'e') + std::string(kKatakanaA) + "f");
  text(0, 12, std::string(78, 'g') + std::string(kStar) + "h");
  show();
  expect_picture(vt, screen, glyphs);
  EXPECT_EQ(vt.cell(79, 3).ch, glyphs.split_stand_in().code_point);
  EXPECT_EQ(vt.cell(0, 4).ch, U' ');
  EXPECT_EQ(vt.cell(1, 4).ch, U'b');
  EXPECT_EQ(vt.cell(1, 7).ch, U'd');
  EXPECT_EQ(vt.cell(78, 9).ch, U'ア');
  EXPECT_EQ(vt.cell(0, 10).ch, U'f');
  EXPECT_EQ(vt.cell(78, 12).ch, U'☆');
  EXPECT_EQ(vt.cell(0, 13).ch, U'h');
  EXPECT_EQ(vt.scrolled_lines(), 0);
}

TEST_F(FrameRendererTest, EscapeSequencesInALogLineOnlyFillCells) {
  text(0, 5,
       "\x1b]0;owned\x07\x1b[?1049h\x1b[2J\x1b"
       "c\x1b[?1000h\x1b[?5h\r\n\x0e\x9b"
       "31m");
  show();
  expect_picture(vt, screen, glyphs);
  EXPECT_EQ(vt.property_changes(), 0);
  EXPECT_EQ(vt.scrolled_lines(), 0);
  EXPECT_EQ(vt.row_text(5).substr(0, 3 * 2 + 5), "␛]0;owned");
  for (int y = 0; y < 25; ++y) {
    if (y != 5) {
      EXPECT_EQ(vt.row_text(y), std::string(80, ' ')) << y;
    }
  }
}

TEST_F(FrameRendererTest, MovingTheBarSendsTwoRowsNotAScreen) {
  text(0, 0, "TAVRIN 1.22  LOG.TXT", 0xA5);
  for (int y = 2; y < 24; ++y) {
    text(0, y, std::to_string(y) + ": " + std::string(kTitle) + " 93/04/01 12:00 PXA01234", 0xA1);
  }
  text(0, 24, " RET:read  ESC:end  R:response", 0xA5);
  fill_attr(screen, 0, 5, 80, 0xA5);
  const std::string first = show();
  EXPECT_GT(first.size(), 2000u);

  fill_attr(screen, 0, 5, 80, 0xA1);
  fill_attr(screen, 0, 6, 80, 0xA5);
  const std::string bar = show();
  expect_picture(vt, screen, glyphs);
  EXPECT_LT(bar.size(), 500u);
  EXPECT_EQ(renderer.frame(screen), "");
}

TEST_F(FrameRendererTest, TheKeyLineRowIsBlankWhileTheLineIsShown) {
  text(0, 24, "help line of an earlier screen", 0xA5);
  screen.fkey_line = 1;
  show();
  expect_picture(vt, screen, glyphs);
  EXPECT_EQ(vt.row_text(24), std::string(80, ' '));
  screen.fkey_line = 0;
  show();
  expect_picture(vt, screen, glyphs);
  EXPECT_EQ(vt.row_text(24).substr(0, 4), "help");
}

TEST_F(FrameRendererTest, CursorEndsAtTheScreensCursorShownOnlyWhenAsked) {
  text(0, 3, kJapanese);
  screen.cursor = cell_offset(7, 12);
  screen.cursor_shown = true;
  show();
  EXPECT_EQ(vt.cursor_x(), 7);
  EXPECT_EQ(vt.cursor_y(), 12);
  EXPECT_TRUE(vt.cursor_visible());
  screen.cursor_shown = false;
  text(0, 4, "x");
  const std::string bytes = show();
  EXPECT_EQ(bytes.substr(0, 6), "\x1b[?25l");
  EXPECT_FALSE(vt.cursor_visible());
}

// Stream text stays on the terminal, as on the old screen where it went into the same
// memory, until the grid changes under it.
TEST_F(FrameRendererTest, StreamTextStaysUntilTheGridChangesUnderIt) {
  text(0, 2, kJapanese);
  show();
  // Over half of "名" and the cells after it; and a message on a cleared row.
  vt.feed("\x1b[3;4HXYZ\x1b[6;1HTAVRIN >> message");
  renderer.cover_cells(screen, 2 * kColumns + 3, 3);
  renderer.cover_cells(screen, 5 * kColumns, 17);
  renderer.forget_terminal_state();
  text(0, 8, "elsewhere");
  show();
  EXPECT_EQ(vt.row_text(5).substr(0, 17), "TAVRIN >> message");
  for (int x = 3; x < 6; ++x)
    EXPECT_EQ(vt.cell(x, 2).ch, U"XYZ"[x - 3]);
  EXPECT_EQ(vt.row_text(8).substr(0, 9), "elsewhere");

  text(4, 2, "q");
  text(12, 5, "-");
  show();
  expect_picture(vt, screen, glyphs);

  vt.feed("\x1b[25;1H\r\nscrolled");
  renderer.cover_picture(screen);
  show();
  EXPECT_EQ(vt.row_text(24).substr(0, 8), "scrolled");
  const std::string moved_up = vt.row_text(1);
  text(0, 24, "bottom");
  text(0, 7, "row 7");
  show();
  EXPECT_EQ(vt.row_text(24), "bottom" + std::string(74, ' '));
  EXPECT_EQ(vt.row_text(7), "row 7" + std::string(75, ' '));
  EXPECT_EQ(vt.row_text(1), moved_up);
  EXPECT_EQ(moved_up.substr(0, 8), "ア名q ");
}

TEST_F(FrameRendererTest, ARedrawClearsAndSendsEverything) {
  text(0, 2, kJapanese);
  show();
  VtermScreen fresh(25);
  fresh.feed("garbage");
  renderer.redraw_all();
  const std::string bytes = renderer.frame(screen);
  EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
  fresh.feed(bytes);
  expect_picture(fresh, screen, glyphs);
}

// Frame after frame of random drawing, half-characters overwritten included: the emulator
// always shows exactly the grid.
TEST_F(FrameRendererTest, EveryFrameBringsTheTerminalToTheGrid) {
  const std::string_view pieces[] = {
      kJapanese, kAmbiguous,     kTitle,         "plain ascii",
      "  ",      "\xB1\xB2\xB3", "\x1b\x07\x7f", std::string_view("\x81", 1),
      "        "};
  const TextAttr attrs[] = {0xE1, 0xE5, 0xA1, 0xA5, 0xC1, 0xC5, 0xC7,
                            0xC9, 0x81, 0x85, 0x89, 0x61, 0x41};
  std::mt19937 random(1993);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 60; ++step) {
    for (int op = pick(6); op >= 0; --op) {
      const int x = pick(kColumns);
      const int y = pick(25);
      switch (pick(4)) {
        case 0:
        case 1:
          text(x, y, pieces[pick(9)], attrs[pick(13)]);
          break;
        case 2:
          fill_attr(screen, x, y, pick(100), attrs[pick(13)]);
          break;
        default:
          locate(screen, x, y);
          screen.attr = attrs[pick(13)];
          put_cell(screen, static_cast<std::uint16_t>('A' + pick(26)));
      }
    }
    if (step % 10 == 9) clear_screen(screen);
    screen.fkey_line = static_cast<std::uint8_t>(step % 7 == 3);
    show();
    expect_picture(vt, screen, glyphs);
    if (HasFailure()) FAIL() << "after step " << step;
  }
}

struct BandCase {
  const char* name;
  int top;  // the band of rows that scrolls
  int bottom;
  int shift;           // lines: above 0 the text moves up
  bool plain = false;  // every line in white, as in the viewer
};

std::ostream& operator<<(std::ostream& out, const BandCase& c) {
  return out << c.name;
}

class BandScroll : public FrameRendererTest, public ::testing::WithParamInterface<BandCase> {};

// A band of rows that moved comes to the terminal as a scroll and the rows that came in,
// not as every row again; the picture is the grid, black background included.
TEST_P(BandScroll, SendsOnlyTheRowsThatCameIn) {
  const BandCase& c = GetParam();
  text(0, 0, "TAVRIN 1.22", 0xA5);
  text(0, 24, "help line", 0xC5);
  draw_page(c.top, c.bottom, 10, c.plain);
  std::string sent = show();
  draw_page(c.top, c.bottom, 10 + c.shift, c.plain);
  const std::string bytes = show();
  sent += bytes;
  expect_picture(vt, screen, glyphs);
  EXPECT_TRUE(scrolls(bytes)) << bytes;
  EXPECT_FALSE(scrolls_off_the_top_row(bytes)) << bytes;
  // The rows that came in; one more when the top row moves up, which the scroll leaves out.
  const int rows_sent = std::abs(c.shift) + (c.top == 0 && c.shift > 0 ? 1 : 0);
  EXPECT_LT(bytes.size(), 40u + 150u * static_cast<unsigned>(rows_sent));
  expect_columns_kept_when_wide(sent, vt);
  EXPECT_EQ(vt.scrolled_lines(), 0);
  expect_no_region_left();
}

INSTANTIATE_TEST_SUITE_P(
    Bands, BandScroll,
    ::testing::Values(
        BandCase{"viewer_line_down", 2, 22, 1, true}, BandCase{"viewer_line_up", 2, 22, -1, true},
        BandCase{"coloured_lines_down", 2, 22, 1}, BandCase{"coloured_lines_up", 2, 22, -1},
        BandCase{"list_page_end", 1, 23, 1}, BandCase{"list_page_top", 1, 23, -1},
        BandCase{"middle_rows_up", 8, 13, 1}, BandCase{"middle_rows_down", 8, 13, -1},
        BandCase{"from_the_top_row_down", 0, 10, -1}, BandCase{"from_the_top_row_up", 0, 10, 1},
        BandCase{"to_the_bottom_row_up", 14, 24, 1}, BandCase{"whole_screen_up", 0, 24, 1},
        BandCase{"whole_screen_down", 0, 24, -1}, BandCase{"three_lines_up", 2, 22, 3},
        BandCase{"two_lines_down", 2, 22, -2}),
    [](const ::testing::TestParamInfo<BandCase>& param_info) {
      return std::string(param_info.param.name);
    });

// Rows with stream text on them are not moved: the text stays where the grid under it did not
// change, and is repainted where it did.
TEST_F(FrameRendererTest, StreamTextIsNeverScrolledAway) {
  draw_page(1, 22, 0);
  show();
  // Below the page, over a line of the page, and on the blank end of another.
  vt.feed("\x1b[25;1HTAVRIN >> message\x1b[9;5HXYZ\x1b[15;75Hnote");
  renderer.cover_cells(screen, 24 * kColumns, 17);
  renderer.cover_cells(screen, 8 * kColumns + 4, 3);
  renderer.cover_cells(screen, 14 * kColumns + 74, 4);
  renderer.forget_terminal_state();
  draw_page(1, 22, 1);
  show();
  EXPECT_EQ(vt.row_text(24).substr(0, 17), "TAVRIN >> message");
  EXPECT_EQ(vt.row_text(14).substr(vt.row_text(14).size() - 6, 4), "note");
  text(0, 24, "bottom");
  text(60, 14, "the end of this row");
  show();
  expect_picture(vt, screen, glyphs);
}

// A screen that becomes nearly blank, as the farewell does, is erased at once.
TEST_F(FrameRendererTest, RowsThatBecomeBlankAreErasedTogether) {
  text(0, 0, "TAVRIN 1.22", 0xA5);
  draw_page(1, 23, 0);
  text(0, 24, "help line", 0xA5);
  show();
  clear_screen(screen);
  text(2, 1, " == Bye-Bye!! == ", 0xC7);
  text(20, 1, "[ TAVRIN.exe Ver.1.22 ]", 0xA1);
  screen.cursor = cell_offset(0, 3);
  screen.cursor_shown = true;
  const std::string bytes = show();
  expect_picture(vt, screen, glyphs);
  EXPECT_NE(bytes.find("\x1b[J"), std::string::npos) << bytes;
  EXPECT_LT(bytes.size(), 110u);
  EXPECT_EQ(renderer.hand_back(0, 3), "") << "the cursor is there and shown, the colours plain";
}

TEST_F(FrameRendererTest, StreamTextOnCellsThatStayBlankOutlivesTheErase) {
  text(0, 0, "TAVRIN 1.22", 0xA5);
  draw_page(1, 20, 0);
  show();
  // On a row of its own and beside a line of the page.
  vt.feed("\x1b[23;1Hnote\x1b[11;71Hnote");
  renderer.cover_cells(screen, 22 * kColumns, 4);
  renderer.cover_cells(screen, 10 * kColumns + 70, 4);
  renderer.forget_terminal_state();
  clear_screen(screen);
  text(2, 1, " == Bye-Bye!! == ", 0xC7);
  show();
  EXPECT_EQ(vt.row_text(22).substr(0, 4), "note");
  EXPECT_EQ(vt.row_text(10), std::string(70, ' ') + "note" + std::string(6, ' '));
  text(0, 22, "x");
  text(60, 10, "the end of this row");
  show();
  expect_picture(vt, screen, glyphs);
}

// Between rows that stay, rows that become blank go together too; stream text on a row
// that stays blank is not erased.
TEST_F(FrameRendererTest, BlankStretchesBetweenRowsThatStayAreErasedTogether) {
  text(0, 0, "TAVRIN 1.22", 0xA5);
  draw_page(2, 22, 0);
  text(0, 24, "help line", 0xC5);
  show();
  vt.feed("\x1b[24;1Hnote");
  renderer.cover_cells(screen, 23 * kColumns, 4);
  renderer.forget_terminal_state();
  draw_page(2, 4, 30);
  for (int y = 5; y <= 22; ++y)
    text(0, y, std::string(kColumns, ' '));
  const std::string bytes = show();
  EXPECT_EQ(vt.row_text(23).substr(0, 4), "note");
  EXPECT_LT(bytes.size(), 500u);
  text(0, 23, "x");
  show();
  expect_picture(vt, screen, glyphs);
}

// Rows blanked together from the top row are not scrolled up into the scrollback.
TEST_F(FrameRendererTest, BlankRowsAtTheTopAreErasedTogetherToo) {
  draw_page(0, 22, 0);
  text(0, 24, "help line", 0xC5);
  show();
  for (int y = 0; y <= 10; ++y)
    text(0, y, std::string(kColumns, ' '));
  const std::string bytes = show();
  expect_picture(vt, screen, glyphs);
  EXPECT_LT(bytes.size(), 60u) << bytes;
  EXPECT_FALSE(scrolls_off_the_top_row(bytes)) << bytes;
}

TEST_F(FrameRendererTest, HandingBackMovesTheCursorOnlyWhereItIsNotAndShowsIt) {
  text(0, 2, kJapanese);
  screen.cursor_shown = false;
  show();
  const std::string bytes = renderer.hand_back(5, 7);
  vt.feed(bytes);
  EXPECT_EQ(vt.cursor_x(), 5);
  EXPECT_EQ(vt.cursor_y(), 7);
  EXPECT_TRUE(vt.cursor_visible());
  EXPECT_EQ(renderer.hand_back(5, 7), "");
}

// The farewell written on the shell's screen: the rows above the console cursor as lines
// where the shell's cursor stands, each from its first cell that shows, in its colours, the
// shell's own cells before it and after it untouched.
TEST_F(FrameRendererTest, RowsAsLinesFollowTheShellsTextAndLeaveItsCellsBe) {
  vt.feed("$ shell\r\n");
  text(2, 1, kJapanese, 0xC1);
  text(0, 2, " reverse ", 0xE5);
  const std::string bytes = renderer.as_lines(screen, 4);
  EXPECT_FALSE(std::regex_search(bytes, std::regex("\x1b\\[[0-9;]*[HJ]"))) << "a row addressed";
  vt.feed(bytes);
  EXPECT_EQ(vt.row_text(0).substr(0, 7), "$ shell");
  EXPECT_EQ(from_column(1, 0), " ");
  EXPECT_EQ(vt.cell(0, 2).bg, -1) << "a blank before the text is the shell's";
  EXPECT_EQ(vt.row_text(2).substr(0, 2 + kJapanese.size() * 3 / 2), "  ア名前のテスト　です");
  EXPECT_EQ(vt.cell(2, 2).fg, 3);
  EXPECT_EQ(vt.cell(2, 2).bg, 0);
  // A reverse blank shows: it is drawn from the first column.
  EXPECT_TRUE(vt.cell(0, 3).reverse);
  EXPECT_EQ(vt.cell(0, 3).bg, 0);
  EXPECT_EQ(vt.cell(9, 3).bg, -1) << "nothing after the row's last cell that shows";
  EXPECT_EQ(from_column(4, 0), " ");
  EXPECT_EQ(vt.cursor_x(), 0);
  EXPECT_EQ(vt.cursor_y(), 5);
  // The next frame draws the whole grid.
  EXPECT_NE(renderer.frame(screen).find("\x1b[2J"), std::string::npos);
}

TEST_F(FrameRendererTest, OnATerminalWithoutColoursEveryCellIsWhiteWithItsReverse) {
  renderer.set_monochrome(true);
  text(0, 0, "cyan", 0xA1);
  text(0, 1, "bar", 0x85);
  show();
  EXPECT_EQ(vt.cell(0, 0).fg, 7);
  EXPECT_EQ(vt.cell(0, 1).fg, 7);
  EXPECT_TRUE(vt.cell(0, 1).reverse);
}

}  // namespace
}  // namespace tavrin
