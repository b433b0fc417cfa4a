#pragma once

#include <string>

#include "console/text_screen.hpp"

namespace tavrin::testing {

// The Shift-JIS bytes that w cells of row y from column x show: a single-byte cell gives its
// byte, the left half of a double-byte character its two bytes, a right half nothing.
std::string screen_sjis(const TextScreen& screen, int x, int y, int w);

}  // namespace tavrin::testing
