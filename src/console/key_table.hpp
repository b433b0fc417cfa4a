#pragma once

#include <array>
#include <cstdint>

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

// read_key results of the keys under the program's table.
inline constexpr int kKeyRollUp = 0x101;
inline constexpr int kKeyRollDown = 0x102;
inline constexpr int kKeyHelp = 0x104;
inline constexpr int kKeyShiftHomeClr = 0x105;
inline constexpr int kKeyHomeClr = 0x11A;
inline constexpr int kKeyF1 = 0x13B;
inline constexpr int kKeyUp = 0x148;
inline constexpr int kKeyLeft = 0x14B;
inline constexpr int kKeyRight = 0x14D;
inline constexpr int kKeyDown = 0x150;
inline constexpr int kKeyIns = 0x152;
inline constexpr int kKeyDel = 0x153;
inline constexpr int kKeyShiftF1 = 0x154;
inline constexpr int kKeyShiftF10 = 0x15D;
inline constexpr int kKeyReturn = 0x0D;
inline constexpr int kKeyEsc = 0x1B;
inline constexpr int kKeyBs = 0x08;
inline constexpr int kKeyTab = 0x09;
inline constexpr int kKeySpace = 0x20;
// Not a key of the old keyboard: the terminal changed size (or came back after a stop), and
// the screen is to be laid out again and drawn whole.
inline constexpr int kKeyResize = 0x200;

// The program's own table: every key sends 0xFF and a code of its own.
const KeyTable& program_key_table();

// The bytes that a key sends under a table, up to the first 0x00 (at most 10, or 6 for the
// edit keys).
std::array<std::uint8_t, 10> key_bytes(const KeyTable& table, Key key, int& count);

}  // namespace tavrin
