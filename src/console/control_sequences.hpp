#pragma once

#include <string>
#include <string_view>

#include "console/text_screen.hpp"

namespace tavrin {

// Every control sequence the program sends to the terminal, and the helpers that append those
// with parameters piece by piece to the bytes going out.
namespace sequence {

inline constexpr std::string_view kCsi = "\x1b[";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kResetColours = "\x1b[0m";
// The old screen was black: every cell and the stream go out on black.
inline constexpr std::string_view kBlackBackground = "\x1b[40m";
inline constexpr std::string_view kOnBlack = ";40";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kClearScreen = "\x1b[2J";
inline constexpr std::string_view kEraseToRowEnd = "\x1b[K";
inline constexpr std::string_view kEraseBelow = "\x1b[J";
inline constexpr std::string_view kWholeScreenScrolls = "\x1b[r";  // no scrolling region
inline constexpr std::string_view kAskCursorPosition = "\x1b[6n";
// The mouse with MOUSE=ON: presses and releases of the buttons and the wheel reported (1000),
// as SGR reports (1006), which carry any column and row; off again in the reverse order.
inline constexpr std::string_view kMouseReportsOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kMouseReportsOff = "\x1b[?1006l\x1b[?1000l";
// The program's own screen (ALTSCREEN=ON): the cursor saved, the alternate screen taken and
// cleared; leaving it shows the shell's screen again with the cursor where it was.
inline constexpr std::string_view kAlternateScreen = "\x1b[?1049h";
inline constexpr std::string_view kMainScreen = "\x1b[?1049l";
// What a child may leave set besides: the alternate screen (above), mouse tracking of every
// kind (presses, drags, all motion, SGR reports), origin mode, bracketed paste, the keypad and
// the cursor keys in application mode, the line-drawing set in G0 (ESC ( 0) or shifted to G1
// (SO), insert mode, autowrap off.
inline constexpr std::string_view kMouseTrackingOff =
    "\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1006l";
inline constexpr std::string_view kOriginModeOff = "\x1b[?6l";
inline constexpr std::string_view kBracketedPasteOff = "\x1b[?2004l";
inline constexpr std::string_view kNumericKeypad = "\x1b>";
inline constexpr std::string_view kNormalCursorKeys = "\x1b[?1l";
inline constexpr std::string_view kAsciiInG0 = "\x1b(B";
inline constexpr std::string_view kShiftIn = "\x0f";
inline constexpr std::string_view kReplaceMode = "\x1b[4l";
inline constexpr std::string_view kAutowrap = "\x1b[?7h";

}  // namespace sequence

inline void append_decimal(std::string& out, int n) {
  char digits[10];
  int count = 0;
  unsigned value = n < 0 ? 0u : static_cast<unsigned>(n);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0)
    out += digits[--count];
}

// ESC [ n final.
inline void append_csi(std::string& out, int n, char final) {
  out += sequence::kCsi;
  append_decimal(out, n);
  out += final;
}

// ESC [ a ; b final.
inline void append_csi(std::string& out, int a, int b, char final) {
  out += sequence::kCsi;
  append_decimal(out, a);
  out += ';';
  append_decimal(out, b);
  out += final;
}

// The SGR colour numbers of an attribute's bits 7-5 (bit 5 blue, bit 6 red, bit 7 green).
inline constexpr int kSgrColours[8] = {30, 34, 31, 35, 32, 36, 33, 37};

// The SGR parameters of an attribute: its colour, the background given (";40" or none), then
// ";5" blink, ";7" reverse, ";4" underline, in this order.
// ";5" blink, ";7" reverse, ";4" underline, in this order, for the attribute's flags.
inline void append_sgr_flags(std::string& out, TextAttr attr) {
  if (attr & kAttrBlink) out += ";5";
  if (attr & kAttrReverse) out += ";7";
  if (attr & kAttrUnderline) out += ";4";
}
inline void append_sgr_params(std::string& out, TextAttr attr, std::string_view background) {
  append_decimal(out, kSgrColours[attr >> 5]);
  out += background;
  append_sgr_flags(out, attr);
}

}  // namespace tavrin
