#pragma once

#include <string>

namespace tavrin {

// Control sequences appended piece by piece to the bytes going out.

inline void append_decimal(std::string& out, int n) {
  char digits[10];
  int count = 0;
  unsigned value = n < 0 ? 0u : static_cast<unsigned>(n);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0)
    out += digits[--count];
}

// ESC [ n final.
inline void append_csi(std::string& out, int n, char final) {
  out += "\x1b[";
  append_decimal(out, n);
  out += final;
}

// ESC [ a ; b final.
inline void append_csi(std::string& out, int a, int b, char final) {
  out += "\x1b[";
  append_decimal(out, a);
  out += ';';
  append_decimal(out, b);
  out += final;
}

}  // namespace tavrin
