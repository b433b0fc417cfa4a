#pragma once

#include <cstddef>
#include <string_view>

#include "platform/piece_scan.hpp"

namespace tavrin {

// Two bytes a given distance apart, each compared as it is or, for an ASCII letter, in
// either case: the first and the last byte of a text searched for.
struct BytePair {
  char first = 0;
  char second = 0;
  std::size_t distance = 0;  // from the first byte to the second; 0 for one byte alone
  bool fold_first = false;   // an ASCII letter, matched in either case
  bool fold_second = false;

  // The pair of a text's first and last byte (the text not empty).
  static BytePair ends_of(std::string_view text);
  // One byte alone.
  static BytePair one(char byte);
};

// The first place at or after `from` where the pair stands (its first byte's index), its
// second byte within the text; text.size() when there is none. 32 or 16 bytes at a time.
std::size_t find_byte_pair(VectorLevel level, std::string_view text, std::size_t from,
                           const BytePair& pair);

}  // namespace tavrin
