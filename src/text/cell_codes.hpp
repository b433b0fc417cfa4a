#pragma once

#include <cstdint>

namespace tavrin {

// The old console's cell codes, which its grid and the glyph tables are indexed by: a byte of
// its own, or the two halves of a double-byte character, JIS row and cell.
// A double-byte character fills two cells; the right one carries this mark in its high byte.
inline constexpr std::uint16_t kRightHalfMark = 0x8000;

// The left and right cell codes of a Shift-JIS double-byte character (lead byte in the high 8
// bits of sjis): low byte J1 - 0x20, high byte J2 (right cell: J2 + 0x80).
struct CellPair {
  std::uint16_t left;
  std::uint16_t right;
};
CellPair sjis_to_cells(std::uint16_t sjis);

// Whether a cell code is the left or the right half of a double-byte character.
constexpr bool is_double_left(std::uint16_t code) {
  return code > 0xFF && (code & kRightHalfMark) == 0;
}
constexpr bool is_double_right(std::uint16_t code) {
  return code > 0xFF && (code & kRightHalfMark) != 0;
}

}  // namespace tavrin
