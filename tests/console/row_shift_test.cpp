#include "console/row_shift.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tavrin {
namespace {

// A picture as one letter a row; '#' is a row that matches nothing, '.' a blank row.
std::vector<std::uint64_t> keys(std::string_view rows) {
  std::vector<std::uint64_t> out;
  for (char c : rows)
    out.push_back(c == '#' ? kUnmatchedRow : static_cast<std::uint64_t>(c));
  return out;
}

struct ShiftCase {
  const char* name;
  std::string_view wanted;
  std::string_view shown;
  std::vector<RowShift> bands;  // best first
};

std::ostream& operator<<(std::ostream& out, const ShiftCase& c) {
  return out << c.name;
}

class ShiftedBands : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftedBands, FindsTheBandsThatSaveTheMostRows) {
  const ShiftCase& c = GetParam();
  const std::vector<RowShift> bands = shifted_bands(keys(c.wanted), keys(c.shown), 2);
  ASSERT_EQ(bands.size(), c.bands.size());
  for (std::size_t i = 0; i < bands.size(); ++i) {
    EXPECT_EQ(bands[i].first, c.bands[i].first) << i;
    EXPECT_EQ(bands[i].count, c.bands[i].count) << i;
    EXPECT_EQ(bands[i].shift, c.bands[i].shift) << i;
    EXPECT_EQ(bands[i].gain, c.bands[i].gain) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ShiftedBands,
    ::testing::Values(
        ShiftCase{"unchanged", "ABCDEF", "ABCDEF", {}},
        ShiftCase{"one_line_up", "ACDEFz", "ABCDEF", {{1, 4, 1, 4}}},
        ShiftCase{"one_line_down", "AzBCDF", "ABCDEF", {{2, 3, -1, 3}}},
        ShiftCase{"three_lines_up", "AEFGHxyz", "ABCDEFGH", {{1, 4, 3, 4}}},
        // Rows equal where they stand gain nothing: blank rows that match blank rows one row
        // away are no reason to scroll.
        ShiftCase{"blank_rows", "A...B", "A...C", {}},
        ShiftCase{"blank_rows_in_the_band", "AC..Dz", "ABC..D", {{1, 4, 1, 3}, {2, 1, 2, 1}}},
        // Stream text on a row: the band stops there.
        ShiftCase{"unmatched_row", "ACDEFz", "ABC#EF", {{3, 2, 1, 2}, {1, 1, 1, 1}}},
        ShiftCase{"unmatched_everywhere", "ABC", "###", {}},
        // Two bands, the one that saves more first; of equal gain the shorter shift.
        ShiftCase{"two_bands", "BCDxQRy", "ABCDPQR", {{0, 3, 1, 3}, {4, 2, 1, 2}}},
        ShiftCase{"equal_gain", "BCxyzDE", "ABCDEFG", {{0, 2, 1, 2}, {5, 2, -2, 2}}}),
    [](const ::testing::TestParamInfo<ShiftCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(ShiftedBands, KeepsNoMoreThanAsked) {
  // Every row is the old row three places on, in four bands split by new rows.
  const std::vector<RowShift> bands = shifted_bands(keys("DEaGHbJKcMN"), keys("ABCDEFGHIJKLMN"), 3);
  EXPECT_EQ(bands.size(), 3u);
}

}  // namespace
}  // namespace tavrin
