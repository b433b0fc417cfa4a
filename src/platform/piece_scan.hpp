#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>

namespace tavrin {

// The instructions a scan of the buffer uses: what the processor has, or less (tests run each).
enum class VectorLevel : std::uint8_t {
  portable,  // plain C++, a byte at a time
  sse2,      // 16 bytes at a time
  avx2,      // 32 bytes at a time
};

// The best level this processor runs.
VectorLevel best_vector_level();
// Whether this processor runs the level.
bool vector_level_runs(VectorLevel level);

// Beginnings of two to four bytes that make a piece worth a look: a piece is marked when its
// text begins with one of them. The scan looks for the first two bytes of each, a block of
// the buffer at a time, and at the rest only where those stand at a piece's start. No
// beginning holds a CR, a LF or a Ctrl-Z, so that the raw bytes where a piece begins tell
// its mark.
struct PieceMarks {
  static constexpr int kMaxMarks = 6;
  static constexpr int kMaxBytes = 4;
  char bytes[kMaxMarks][kMaxBytes] = {};
  int length[kMaxMarks] = {};
  int count = 0;

  // Whether bytes can begin a mark: two or more, none of them a CR, a LF or a Ctrl-Z. Only
  // the first four count.
  static constexpr bool usable(std::string_view beginning) {
    if (beginning.size() < 2) return false;
    for (std::size_t i = 0; i < beginning.size() && i < kMaxBytes; ++i) {
      const char c = beginning[i];
      if (c == '\r' || c == '\n' || c == '\x1A') return false;
    }
    return true;
  }
  // Adds a usable beginning (its first four bytes at most); false when there is no room.
  constexpr bool add(std::string_view beginning) {
    if (count == kMaxMarks) return false;
    const std::size_t n = beginning.size() < kMaxBytes ? beginning.size() : kMaxBytes;
    for (std::size_t i = 0; i < n; ++i)
      bytes[count][i] = beginning[i];
    length[count] = static_cast<int>(n);
    ++count;
    return true;
  }
  static constexpr PieceMarks of(std::initializer_list<std::string_view> beginnings) {
    PieceMarks marks;
    for (std::string_view b : beginnings)
      marks.add(b);
    return marks;
  }
  // Whether a piece's text (its bytes before the newline) is marked.
  constexpr bool mark(std::string_view text) const {
    for (int i = 0; i < count; ++i) {
      if (text.substr(0, static_cast<std::size_t>(length[i])) ==
          std::string_view(bytes[i], static_cast<std::size_t>(length[i]))) {
        return true;
      }
    }
    return false;
  }
};

inline constexpr std::int64_t kNoPieceLimit = std::numeric_limits<std::int64_t>::max();

// Where a scan stopped and what it saw.
struct PieceScan {
  const char* stop = nullptr;     // the start of the first piece not passed over
  std::int64_t pieces = 0;        // the pieces passed over
  const char* ctrl_z = nullptr;   // the first Ctrl-Z in [begin, checked), if any
  const char* checked = nullptr;  // the bytes before it were all looked at for a Ctrl-Z
};

// Passes over the pieces of at most max_bytes (>= 4) that the DOS text reading delivers from
// begin, a piece's start: those that lie whole in [begin, end), end before the first Ctrl-Z
// and are not marked, at most `limit` of them. A piece is whole when its newline is in the
// range, or when it has max_bytes and the byte after it is there too (a CR as its last byte
// would join a LF after it). Stops at the start of the first piece that is marked, that the
// range or a Ctrl-Z cuts, or that would exceed the limit; the reader delivers that one itself.
PieceScan scan_unmarked_pieces(VectorLevel level, const char* begin, const char* end,
                               std::size_t max_bytes, const PieceMarks& marks,
                               std::int64_t limit = kNoPieceLimit);

}  // namespace tavrin
