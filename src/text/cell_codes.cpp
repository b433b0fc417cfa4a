/*
 * Turns a Shift-JIS pair into its two cell codes by byte arithmetic: 0x889F gives v = 0x3021, JIS
 * row 0x30 and cell 0x21, so left is 0x2110 and right 0xA110.
 */
#include "text/cell_codes.hpp"

namespace tavrin {

CellPair sjis_to_cells(std::uint16_t sjis) {
  auto lead = static_cast<unsigned>(sjis >> 8);
  auto trail = static_cast<unsigned>(sjis & 0xFF);
  unsigned r = (2 * lead) & 0xFF;
  unsigned c = (trail - 0x1F) & 0xFF;
  if (c < 0x80) c = (c + 0xDE + (c < 0x61 ? 1 : 0)) & 0xFF;
  unsigned v = ((r << 8) + c + 0x1FA1) & 0xFFFF;
  v &= 0x7F7F;
  unsigned j1 = v >> 8;
  unsigned j2 = v & 0xFF;
  unsigned low = (j1 - 0x20) & 0xFF;
  return CellPair{static_cast<std::uint16_t>((j2 << 8) | low),
                  static_cast<std::uint16_t>((((j2 + 0x80) & 0xFF) << 8) | low)};
}

}  // namespace tavrin
