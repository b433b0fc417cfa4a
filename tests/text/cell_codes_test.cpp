/*
 * Checks how sjis_to_cells splits a two-byte code into its left and right cell, first on worked
 * values, then against the JIS formula for the whole standard range.
 */
#include "text/cell_codes.hpp"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

struct CellCase {
  std::uint16_t sjis;
  std::uint16_t left;
  std::uint16_t right;
};

TEST(SjisToCells, WorkedValues) {
  // For JIS 0x2522 the second byte 0x22 goes high and 0x25 - 0x20 = 0x05 low: 0x2205. The right
  // cell adds 0x8000.
  const CellCase cases[] = {
      {0x8140, 0x2101, 0xA101},  // full-width space, JIS 0x2121
      {0x8341, 0x2205, 0xA205},  // katakana A, JIS 0x2522
      {0x96BC, 0x3E2C, 0xBE2C},  // the kanji for "name", JIS 0x4C3E
      {0x86A3, 0x250C, 0xA50C},  // the old machine's horizontal line, JIS 0x2C25
  };
  for (const CellCase& c : cases) {
    CellPair pair = sjis_to_cells(c.sjis);
    EXPECT_EQ(pair.left, c.left) << std::hex << c.sjis;
    EXPECT_EQ(pair.right, c.right) << std::hex << c.sjis;
  }
}

TEST(SjisToCells, MatchesTheJisFormulaForEveryStandardLead) {
  for (unsigned lead = 0x81; lead <= 0xEF; ++lead) {
    // These bytes are single-byte characters or unused, not leads.
    if (lead > 0x9F && lead < 0xE0) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      // For 0x8341, j1 is 2 * 0x13 - 1 = 0x25 and j2 is 0x41 - 0x1F = 0x22.
      unsigned j1 = 2 * (lead - (lead <= 0x9F ? 0x70 : 0xB0)) - 1 + (trail >= 0x9F ? 1 : 0);
      unsigned j2 = trail <= 0x7E ? trail - 0x1F : trail <= 0x9E ? trail - 0x20 : trail - 0x7E;
      CellPair pair = sjis_to_cells(static_cast<std::uint16_t>(lead << 8 | trail));
      ASSERT_EQ(pair.left, (j2 << 8) | (j1 - 0x20)) << std::hex << lead << trail;
      ASSERT_EQ(pair.right, ((j2 + 0x80) << 8) | (j1 - 0x20));
    }
  }
}

}  // namespace
}  // namespace tavrin
