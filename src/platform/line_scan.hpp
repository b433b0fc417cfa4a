#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrin {

// Passes over the pieces of at most max_bytes that the DOS text reading delivers from begin,
// as long as they lie whole in [begin, end) and stop(text) is false for each, text being the
// piece's bytes without its newline. Returns where it stopped: the start of the first piece
// that stop() holds for, or that end cuts (the last of the text included, which the reader
// must deliver itself). pieces counts those passed over. begin must be where a piece starts.
template <typename Stop>
const char* pass_whole_pieces(const char* begin, const char* end, std::size_t max_bytes, Stop stop,
                              std::int64_t& pieces) {
  const char* piece = begin;
  // The pieces up to the newline at lf: the line's bytes from piece on, max_bytes at a time,
  // then the rest with the newline (a CR LF counts one byte, so 79 bytes and CR LF are one).
  auto up_to_newline = [&](const char* lf) {
    const char* text_end = lf > piece && lf[-1] == '\r' ? lf - 1 : lf;
    while (static_cast<std::size_t>(text_end - piece) >= max_bytes) {
      if (stop(std::string_view(piece, max_bytes))) return false;
      piece += max_bytes;
      ++pieces;
    }
    if (stop(std::string_view(piece, static_cast<std::size_t>(text_end - piece)))) return false;
    piece = lf + 1;
    ++pieces;
    return true;
  };
  const char* scan = piece;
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
  for (; static_cast<std::size_t>(end - scan) >= kBlock; scan += kBlock) {
    for (std::uint64_t mask = newlines(scan); mask != 0; mask &= mask - 1) {
      if (!up_to_newline(scan + __builtin_ctzll(mask))) return piece;
    }
  }
#endif
  while (scan < end) {
    const void* lf = std::memchr(scan, '\n', static_cast<std::size_t>(end - scan));
    if (lf == nullptr) break;
    if (!up_to_newline(static_cast<const char*>(lf))) return piece;
    scan = piece;
  }
  // No newline before end: a piece of max_bytes is whole once the byte after it is there,
  // for a CR as its last byte would join a LF after it.
  while (static_cast<std::size_t>(end - piece) > max_bytes) {
    if (stop(std::string_view(piece, max_bytes))) break;
    piece += max_bytes;
    ++pieces;
  }
  return piece;
}

}  // namespace tavrin
