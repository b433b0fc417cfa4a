#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tavrin {

// A row key that equals no other, not even itself: a row the terminal shows something else
// in than it was sent (text from the stream) must not be moved as if it were known.
inline constexpr std::uint64_t kUnmatchedRow = 0;

// A band of rows that reappears shifted: the rows first .. first + count - 1 of the new
// picture are the old picture's rows first + shift .. first + shift + count - 1 (shift > 0:
// the band moved up, < 0: down). gain counts the rows of the band that differ from the old
// row in their own place, the rows a scroll saves sending.
struct RowShift {
  int first = 0;
  int count = 0;
  int shift = 0;
  int gain = 0;
};

// The bands with the most gain, at most `most` of them, best first; a key per row of each
// picture, equal keys for equal rows.
std::vector<RowShift> shifted_bands(std::span<const std::uint64_t> wanted,
                                    std::span<const std::uint64_t> shown, std::size_t most);

}  // namespace tavrin
