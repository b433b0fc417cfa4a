/*
 * Reads a run of screen cells back as Shift-JIS bytes. It inverts sjis_to_cells with a table that
 * the first call builds and later calls share.
 */
#include "support/screen_support.hpp"

#include <map>

namespace tavrin::testing {

std::string screen_sjis(const TextScreen& screen, int x, int y, int w) {
  static const std::map<std::uint16_t, std::uint16_t> sjis_of_left = [] {
    std::map<std::uint16_t, std::uint16_t> map;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
        if (!is_lead_byte(static_cast<std::uint8_t>(lead)) ||
            !is_trail_byte(static_cast<std::uint8_t>(trail))) {
          continue;
        }
        const auto sjis = static_cast<std::uint16_t>(lead << 8 | trail);
        // emplace keeps the entry already there, so when several codes give the same left cell,
        // the lowest one wins.
        map.emplace(sjis_to_cells(sjis).left, sjis);
      }
    }
    return map;
  }();
  std::string bytes;
  for (int i = 0; i < w; ++i) {
    const std::uint16_t code = screen.codes[static_cast<std::size_t>(kColumns * y + x + i)];
    if (code <= 0xFF) {
      bytes += static_cast<char>(code);
    } else if (is_double_left(code)) {
      auto found = sjis_of_left.find(code);
      // A left half missing from the table still yields two bytes, 0x81 0x48, so the text after it
      // keeps its offset.
      const std::uint16_t sjis = found == sjis_of_left.end() ? 0x8148 : found->second;  // ？
      bytes += static_cast<char>(sjis >> 8);
      bytes += static_cast<char>(sjis & 0xFF);
    }
  }
  return bytes;
}

}  // namespace tavrin::testing
