#pragma once

#include <string_view>

namespace tavrin {

// True when key is a byte prefix of line; bytes compare exactly, case counts. An empty key
// matches every line, a line shorter than the key none.
constexpr bool prefix_match(std::string_view line, std::string_view key) {
  return line.substr(0, key.size()) == key;
}

}  // namespace tavrin
