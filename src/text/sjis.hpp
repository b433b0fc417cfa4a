#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavrin {

// Shift-JIS byte classes. A lead byte followed by a trail byte is one double-byte character;
// every other byte, the half-width katakana 0xA1-0xDF among them, is a character by itself.
constexpr bool is_lead_byte(std::uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool is_trail_byte(std::uint8_t b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Whether the bytes at pos and pos + 1 form a double-byte character.
constexpr bool is_double_at(std::string_view text, std::size_t pos) {
  return pos + 1 < text.size() && is_lead_byte(static_cast<std::uint8_t>(text[pos])) &&
         is_trail_byte(static_cast<std::uint8_t>(text[pos + 1]));
}

// The next character of a text from pos on, which it moves past: a double-byte character
// gives lead * 256 + trail, any other byte its own value. pos must be inside the text.
std::uint16_t take_sjis_char(std::string_view text, std::size_t& pos);

// Where the character that ends at pos begins, decided locally from the two bytes before it,
// as an editor that knows nothing of the text's start must decide it. 0 stays 0.
constexpr std::size_t previous_char_start(std::string_view text, std::size_t pos) {
  if (pos == 0) return 0;
  if (pos >= 2 && is_double_at(text, pos - 2)) return pos - 2;
  return pos - 1;
}

// The longest beginning of the text of at most max_bytes bytes that ends on a character
// boundary, reading the text from its start: a double-byte character that the limit would
// split is left out whole.
std::string_view cut_sjis(std::string_view text, std::size_t max_bytes);

// The text without a lead byte at its end that has no second byte: what a cut at a byte limit
// leaves of a double-byte character.
std::string_view whole_characters(std::string_view text);

}  // namespace tavrin
