/*
 * Builds the program's own key table on first use and reads what a key sends from a table of the
 * same layout. Builder and reader find an entry from its index alone, so the order of Key and the
 * entry sizes have to agree. key_bytes works on the table it is given, so other assignments are
 * read in the same way.
 */
#include "console/key_table.hpp"

#include <cstring>

namespace tavrin {

namespace {

constexpr int kFunctionEntry = 16;
constexpr int kEditEntry = 6;
constexpr int kEditBase = 320;

// roll_up is 20 and lands on byte 320; shift_home_clr is 30 and lands on 380, so its 6 bytes end
// the block of 386.
int entry_offset(Key key) {
  auto k = static_cast<int>(key);
  if (k < 20) return k * kFunctionEntry;
  return kEditBase + (k - 20) * kEditEntry;
}

KeyTable build_program_table() {
  KeyTable table;
  auto& b = table.bytes;
  for (int i = 0; i < 20; ++i) {
    int at = i * kFunctionEntry;
    bool shifted = i >= 10;
    int n = i % 10 + 1;
    char label[6];
    if (n < 10) {
      std::memcpy(label, shifted ? "sf 1 " : " f 1 ", 5);
      label[3] = static_cast<char>('0' + n);
    } else {
      std::memcpy(label, shifted ? "sf 10" : " f 10", 5);
    }
    b[static_cast<std::size_t>(at)] = 0xFE;
    for (int j = 0; j < 5; ++j)
      b[static_cast<std::size_t>(at + 1 + j)] = static_cast<std::uint8_t>(label[j]);
    b[static_cast<std::size_t>(at + 6)] = 0xFF;
    // f10 gets 0x3B + 9 = 0x44. The bytes after it stay 0x00, which ends what the key sends.
    b[static_cast<std::size_t>(at + 7)] =
        static_cast<std::uint8_t>((shifted ? 0x54 : 0x3B) + n - 1);
  }
  const std::uint8_t edit_codes[11] = {0x01, 0x02, 0x52, 0x53, 0x48, 0x4B,
                                       0x4D, 0x50, 0x1A, 0x04, 0x05};
  for (int i = 0; i < 11; ++i) {
    int at = kEditBase + i * kEditEntry;
    b[static_cast<std::size_t>(at)] = 0xFF;
    b[static_cast<std::size_t>(at + 1)] = edit_codes[i];
  }
  return table;
}

}  // namespace

const KeyTable& program_key_table() {
  static const KeyTable table = build_program_table();
  return table;
}

std::array<std::uint8_t, 10> key_bytes(const KeyTable& table, Key key, int& count) {
  std::array<std::uint8_t, 10> out{};
  int at = entry_offset(key);
  bool function_key = static_cast<int>(key) < 20;
  int first = function_key ? at + 6 : at;
  int capacity = function_key ? 10 : kEditEntry;
  count = 0;
  // The capacity is tested first, so an entry filled to its end without a 0x00 does not run into
  // the next one.
  while (count < capacity && table.bytes[static_cast<std::size_t>(first + count)] != 0) {
    out[static_cast<std::size_t>(count)] = table.bytes[static_cast<std::size_t>(first + count)];
    ++count;
  }
  return out;
}

}  // namespace tavrin
