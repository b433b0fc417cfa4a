#pragma once

#include <array>
#include <cstdint>

#include "console/keys.hpp"

namespace tavrin {

// The function-key and edit-key assignments as one block in the old console's layout:
// f1-f10 and SHIFT+f1-f10 (16 bytes each: 0xFE, a 5-byte label, 10 bytes sent), then ROLL UP,
// ROLL DOWN, INS, DEL, UP, LEFT, RIGHT, DOWN, HOME/CLR, HELP, SHIFT+HOME/CLR (6 bytes sent
// each). What a key sends ends at the first 0x00.
struct KeyTable {
  std::array<std::uint8_t, 386> bytes{};
};

enum class Key : std::uint8_t {
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  shift_f1,
  shift_f2,
  shift_f3,
  shift_f4,
  shift_f5,
  shift_f6,
  shift_f7,
  shift_f8,
  shift_f9,
  shift_f10,
  roll_up,
  roll_down,
  ins,
  del,
  up,
  left,
  right,
  down,
  home_clr,
  help,
  shift_home_clr,
};
inline constexpr int kKeyCount = 31;

// The program's own table: every key sends 0xFF and a code of its own.
const KeyTable& program_key_table();

// The bytes that a key sends under a table, up to the first 0x00 (at most 10, or 6 for the
// edit keys).
std::array<std::uint8_t, 10> key_bytes(const KeyTable& table, Key key, int& count);

}  // namespace tavrin
