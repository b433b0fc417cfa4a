/*
 * Finds runs of rows in the new picture that the old one shows at another height. Each shift is
 * tried by itself, its matching runs become bands, and the bands are then ranked and cut to the
 * limit. Bands of different shifts can therefore overlap.
 */
#include "console/row_shift.hpp"

#include <algorithm>
#include <cstdlib>

namespace tavrin {

namespace {

bool same(std::uint64_t a, std::uint64_t b) {
  return a == b && a != kUnmatchedRow;
}

}  // namespace

std::vector<RowShift> shifted_bands(std::span<const std::uint64_t> wanted,
                                    std::span<const std::uint64_t> shown, std::size_t most) {
  const int rows = static_cast<int>(std::min(wanted.size(), shown.size()));
  const auto at = [](std::span<const std::uint64_t> keys, int y) {
    return keys[static_cast<std::size_t>(y)];
  };
  std::vector<RowShift> bands;
  for (int shift = 1 - rows; shift < rows; ++shift) {
    if (shift == 0) continue;
    // Keeps y + shift inside the picture: with 25 rows, shift 3 tries rows 0 to 21 and shift -3
    // rows 3 to 24.
    const int first_row = std::max(0, -shift);
    const int end_row = std::min(rows, rows - shift);
    RowShift run;
    const auto close_run = [&] {
      if (run.gain > 0) bands.push_back(run);
      run = RowShift{};
    };
    for (int y = first_row; y < end_row; ++y) {
      if (!same(at(wanted, y), at(shown, y + shift))) {
        close_run();
        continue;
      }
      if (run.count == 0) run = RowShift{y, 0, shift, 0};
      ++run.count;
      if (!same(at(wanted, y), at(shown, y))) ++run.gain;
    }
    // A run that reaches the last row meets no mismatch to close it.
    close_run();
  }
  std::stable_sort(bands.begin(), bands.end(), [](const RowShift& a, const RowShift& b) {
    if (a.gain != b.gain) return a.gain > b.gain;
    // On equal gain the shorter move goes first.
    return std::abs(a.shift) < std::abs(b.shift);
  });
  if (bands.size() > most) bands.resize(most);
  return bands;
}

}  // namespace tavrin
