#include "text/text_match.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/sjis.hpp"

namespace tavrin {

namespace {

char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the needle's characters stand at pos, character by character.
bool matches_at(std::string_view haystack, std::size_t pos, std::string_view needle) {
  std::size_t n = 0;
  while (n < needle.size()) {
    if (pos >= haystack.size()) return false;
    const bool needle_double = is_double_at(needle, n);
    const bool hay_double = is_double_at(haystack, pos);
    if (needle_double != hay_double) return false;
    if (needle_double) {
      if (haystack.compare(pos, 2, needle.substr(n, 2)) != 0) return false;
      pos += 2;
      n += 2;
    } else {
      if (ascii_upper(haystack[pos]) != ascii_upper(needle[n])) return false;
      ++pos;
      ++n;
    }
  }
  return true;
}

// Whether a character begins at pos, read from the text's start: every lead byte is also a
// trail byte, so a run of lead bytes right before pos pairs up from its start, and pos is the
// second byte of a character only when the run is odd and pos can be a trail byte.
bool starts_character(std::string_view text, std::size_t pos) {
  std::size_t leads = 0;
  while (leads < pos && is_lead_byte(static_cast<std::uint8_t>(text[pos - leads - 1])))
    ++leads;
  return leads % 2 == 0 || !is_trail_byte(static_cast<std::uint8_t>(text[pos]));
}

}  // namespace

std::optional<std::size_t> find_text(std::string_view haystack, std::string_view needle,
                                     std::size_t from) {
  if (needle.empty() || needle.size() > haystack.size()) return std::nullopt;
  // Most places fail on the first byte: only those that hold it (in either case, for a
  // letter) are looked at, and the character boundaries are walked only up to them.
  const char first = needle[0];
  char other = ascii_upper(first);
  if (other == first && first >= 'A' && first <= 'Z') other = static_cast<char>(first - 'A' + 'a');
  const std::size_t end = haystack.size() - needle.size() + 1;
  const auto next_of = [&](char c, std::size_t at_or_after) {
    const void* at = at_or_after < end
                         ? std::memchr(haystack.data() + at_or_after, c, end - at_or_after)
                         : nullptr;
    return at == nullptr ? end
                         : static_cast<std::size_t>(static_cast<const char*>(at) - haystack.data());
  };
  std::size_t next_first = next_of(first, from);
  std::size_t next_other = other == first ? end : next_of(other, from);
  for (;;) {
    const std::size_t pos = std::min(next_first, next_other);
    if (pos >= end) return std::nullopt;
    if (starts_character(haystack, pos) && matches_at(haystack, pos, needle)) return pos;
    if (pos == next_first) next_first = next_of(first, pos + 1);
    if (pos == next_other) next_other = next_of(other, pos + 1);
  }
}

std::optional<std::size_t> find_last_text(std::string_view haystack, std::string_view needle,
                                          std::size_t from, std::size_t before) {
  std::optional<std::size_t> last;
  for (std::optional<std::size_t> at = find_text(haystack, needle, from); at && *at < before;
       at = find_text(haystack, needle, *at + 1)) {
    last = at;
  }
  return last;
}

std::vector<std::size_t> every_match(std::string_view haystack, std::string_view needle) {
  std::vector<std::size_t> places;
  for (std::optional<std::size_t> at = find_text(haystack, needle); at;
       at = find_text(haystack, needle, *at + needle.size())) {
    places.push_back(*at);
  }
  return places;
}

}  // namespace tavrin
