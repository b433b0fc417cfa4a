#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "harness/emulator.hpp"
#include "harness/pty_process.hpp"

namespace tavrin::e2e {

// The program's colour attributes: bits 7-5 green, red, blue; 0x08 underline, 0x04
// reverse, 0x02 blink.
namespace attr {
inline constexpr std::uint8_t kWhite = 0xE1;
inline constexpr std::uint8_t kWhiteReverseUnderline = 0xED;
inline constexpr std::uint8_t kCyan = 0xA1;
inline constexpr std::uint8_t kCyanReverse = 0xA5;
inline constexpr std::uint8_t kYellow = 0xC1;
inline constexpr std::uint8_t kYellowReverse = 0xC5;
inline constexpr std::uint8_t kYellowReverseBlink = 0xC7;
inline constexpr std::uint8_t kRed = 0x41;
inline constexpr std::uint8_t kMagenta = 0x61;
inline constexpr std::uint8_t kMagentaReverse = 0x65;
inline constexpr std::uint8_t kGreen = 0x81;
inline constexpr std::uint8_t kGreenReverse = 0x85;
}  // namespace attr

// The terminal colour index (SGR 30 + index) of an attribute's colour bits.
int colour_index(std::uint8_t text_attr);

// The cells a text takes on the old screen: one for ASCII and half-width katakana, two for
// every other character.
int old_screen_cells(std::string_view utf8);

// Text from (row, column) on, laid out as the old screen laid it: one cell for ASCII and
// half-width katakana, two for every other character. A character that the terminal draws
// one column wide (East Asian ambiguous) must be followed by a blank in its second cell, or a
// box-drawing glyph by the line that goes on to its right (┌─, ──, ┐ and a blank).
::testing::AssertionResult text_at(const Emulator& screen, int row, int column,
                                   std::string_view utf8);
// count cells from (row, column) on in the colour and the reverse, blink and underline of
// the attribute, on the explicit black background of the old screen.
::testing::AssertionResult attr_over(const Emulator& screen, int row, int column, int count,
                                     std::uint8_t text_attr);
// Every cell of the row, blank or not, in an explicit colour on black, so that the screen
// reads the same in a light and a dark terminal.
::testing::AssertionResult explicit_colours_on_black(const Emulator& screen, int row);
// Cells from column on to the end of the row hold nothing but blanks.
::testing::AssertionResult blank_from(const Emulator& screen, int row, int column = 0);
::testing::AssertionResult modes_equal(const termios& before, const termios& after);

// For failure messages: the screen as text.
std::string shown(const Emulator& screen);

}  // namespace tavrin::e2e
