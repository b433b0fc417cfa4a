/*
 * Walks Shift-JIS text forward, two bytes where is_double_at holds and one elsewhere, so the
 * boundaries are right when the walk starts on one.
 */
#include "text/sjis.hpp"

namespace tavrin {

std::uint16_t take_sjis_char(std::string_view text, std::size_t& pos) {
  if (is_double_at(text, pos)) {
    const auto lead = static_cast<std::uint8_t>(text[pos]);
    const auto trail = static_cast<std::uint8_t>(text[pos + 1]);
    pos += 2;
    return static_cast<std::uint16_t>((lead << 8) | trail);
  }
  return static_cast<std::uint8_t>(text[pos++]);
}

std::string_view cut_sjis(std::string_view text, std::size_t max_bytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + (is_double_at(text, end) ? 2 : 1);
    if (next > max_bytes) break;
    end = next;
  }
  return text.substr(0, end);
}

// The last byte alone does not decide: 0x91 can also be a trail byte. The text 0x91 0x91 is one
// character and stays whole, while 0x41 0x91 loses its second byte.
std::string_view whole_characters(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t next = at + (is_double_at(text, at) ? 2 : 1);
    if (next == text.size() && next - at == 1 &&
        is_lead_byte(static_cast<std::uint8_t>(text[at]))) {
      return text.substr(0, at);
    }
    at = next;
  }
  return text;
}

}  // namespace tavrin
