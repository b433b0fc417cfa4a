#pragma once

#include <array>
#include <string_view>

namespace tavrin {

// The one buffer of screen lines for the run, that the article viewer (with the lines around
// those it shows) and the SIG list screen fill in turn: each line is 80 bytes of text and a
// NUL.
struct LineBuffer {
  static constexpr int kLines = 200;
  static constexpr std::size_t kWidth = 80;

  std::array<std::array<char, kWidth + 1>, kLines> lines{};

  std::string_view line(int i) const { return {lines[static_cast<std::size_t>(i)].data(), kWidth}; }
  char* data(int i) { return lines[static_cast<std::size_t>(i)].data(); }
};

}  // namespace tavrin
