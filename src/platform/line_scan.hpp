#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrin {

// Passes over the lines in [begin, end) that the DOS text reading delivers as one piece of at
// most max_bytes ending in a newline, while stop(text) is false for each, text being the
// line's bytes before its CR LF or LF. Returns where it stopped: the start of the first line
// that is longer, that stop() holds for or that end cuts. lines counts those passed over.
template <typename Stop>
const char* pass_whole_lines(const char* begin, const char* end, std::size_t max_bytes, Stop stop,
                             std::int64_t& lines) {
  const char* line = begin;
  // Decides the line ending at lf; false when scanning must end before line.
  auto take = [&](const char* lf) {
    const auto at = static_cast<std::size_t>(lf - line);
    const bool cr = at > 0 && lf[-1] == '\r';
    if (at >= max_bytes && !(at == max_bytes && cr)) return false;
    if (stop(std::string_view(line, cr ? at - 1 : at))) return false;
    line = lf + 1;
    ++lines;
    return true;
  };
#if defined(__SSE2__)
  // Sixty-four bytes at a time: the newlines of a block as bits, taken lowest first.
  constexpr std::size_t kBlock = 64;
  const __m128i newline = _mm_set1_epi8('\n');
  auto newlines = [&newline](const char* p) {
    auto part = [&](int i) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      return static_cast<std::uint64_t>(
          static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline))));
    };
    return part(0) | part(1) << 16 | part(2) << 32 | part(3) << 48;
  };
  const char* block = line;
  while (static_cast<std::size_t>(end - block) >= kBlock) {
    for (std::uint64_t mask = newlines(block); mask != 0; mask &= mask - 1) {
      if (!take(block + __builtin_ctzll(mask))) return line;
    }
    block += kBlock;
    // No newline within reach: the line is longer than a piece.
    if (static_cast<std::size_t>(block - line) > max_bytes + 1) return line;
  }
#endif
  while (line < end) {
    const auto ahead = static_cast<std::size_t>(end - line);
    const void* lf = std::memchr(line, '\n', ahead < max_bytes + 1 ? ahead : max_bytes + 1);
    if (lf == nullptr || !take(static_cast<const char*>(lf))) break;
  }
  return line;
}

}  // namespace tavrin
