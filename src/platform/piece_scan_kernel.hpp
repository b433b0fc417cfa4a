// The scan of piece_scan.hpp for one instruction set. piece_scan.cpp includes this file once
// for each, inside a namespace of its own, after defining
//   TAVRIN_SCAN_TARGET  the attribute that compiles every function here for the set
//   TAVRIN_SCAN_LEVEL   0 portable, 1 SSE2, 2 AVX2
// Nothing here calls an inline function from outside the file, so that no code compiled for
// a larger set can stand in for code of a smaller one.
// No include guard: included once per instruction set.

// ---- Lanes of bytes ----

#if TAVRIN_SCAN_LEVEL == 2
using Lane = __m256i;
constexpr int kLaneBytes = 32;
constexpr bool kShuffles = true;
TAVRIN_SCAN_TARGET inline Lane load(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
TAVRIN_SCAN_TARGET inline Lane splat(char c) {
  return _mm256_set1_epi8(c);
}
TAVRIN_SCAN_TARGET inline Lane equal(Lane a, Lane b) {
  return _mm256_cmpeq_epi8(a, b);
}
TAVRIN_SCAN_TARGET inline Lane both(Lane a, Lane b) {
  return _mm256_and_si256(a, b);
}
TAVRIN_SCAN_TARGET inline Lane either(Lane a, Lane b) {
  return _mm256_or_si256(a, b);
}
TAVRIN_SCAN_TARGET inline Lane none() {
  return _mm256_setzero_si256();
}
TAVRIN_SCAN_TARGET inline std::uint64_t bits(Lane v) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}
TAVRIN_SCAN_TARGET inline bool zero(Lane v) {
  return _mm256_testz_si256(v, v) != 0;
}
// The table's byte for each byte's low four bits; the table holds 16 bytes.
TAVRIN_SCAN_TARGET inline Lane table_of(const char* sixteen) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen)));
}
TAVRIN_SCAN_TARGET inline Lane look_up(Lane table, Lane v) {
  return _mm256_shuffle_epi8(table, _mm256_and_si256(v, _mm256_set1_epi8(0x0F)));
}
#elif TAVRIN_SCAN_LEVEL == 1
using Lane = __m128i;
constexpr int kLaneBytes = 16;
constexpr bool kShuffles = false;  // SSE2 has no byte shuffle
TAVRIN_SCAN_TARGET inline Lane load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
TAVRIN_SCAN_TARGET inline Lane splat(char c) {
  return _mm_set1_epi8(c);
}
TAVRIN_SCAN_TARGET inline Lane equal(Lane a, Lane b) {
  return _mm_cmpeq_epi8(a, b);
}
TAVRIN_SCAN_TARGET inline Lane both(Lane a, Lane b) {
  return _mm_and_si128(a, b);
}
TAVRIN_SCAN_TARGET inline Lane either(Lane a, Lane b) {
  return _mm_or_si128(a, b);
}
TAVRIN_SCAN_TARGET inline Lane none() {
  return _mm_setzero_si128();
}
TAVRIN_SCAN_TARGET inline std::uint64_t bits(Lane v) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
}
TAVRIN_SCAN_TARGET inline bool zero(Lane v) {
  return _mm_movemask_epi8(v) == 0;
}
// Never called (kShuffles is false): there for the code that kShuffles leaves out.
TAVRIN_SCAN_TARGET inline Lane table_of(const char*) {
  return none();
}
TAVRIN_SCAN_TARGET inline Lane look_up(Lane, Lane) {
  return none();
}
#else
constexpr bool kShuffles = false;
// The bits of a block stand for its lanes.
struct Lane {
  std::uint64_t bits;
};
TAVRIN_SCAN_TARGET inline Lane none() {
  return Lane{0};
}
TAVRIN_SCAN_TARGET inline Lane either(Lane a, Lane b) {
  return Lane{a.bits | b.bits};
}
TAVRIN_SCAN_TARGET inline bool zero(Lane v) {
  return v.bits == 0;
}
// The bits of the 64 bytes at p that equal c, a byte at a time.
TAVRIN_SCAN_TARGET inline std::uint64_t equal_bits(const char* p, char c) {
  std::uint64_t out = 0;
  for (int i = 0; i < 64; ++i)
    out |= static_cast<std::uint64_t>(p[i] == c) << i;
  return out;
}
#endif

TAVRIN_SCAN_TARGET inline int lowest(std::uint64_t mask) {
  return __builtin_ctzll(mask);
}
TAVRIN_SCAN_TARGET inline int highest(std::uint64_t mask) {
  return 63 - __builtin_clzll(mask);
}
TAVRIN_SCAN_TARGET inline int count(std::uint64_t mask) {
#if TAVRIN_SCAN_LEVEL == 2
  return __builtin_popcountll(mask);
#else
  // Without the instruction the compiler calls a function for it.
  mask -= (mask >> 1) & 0x5555555555555555u;
  mask = (mask & 0x3333333333333333u) + ((mask >> 2) & 0x3333333333333333u);
  mask = (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((mask * 0x0101010101010101u) >> 56);
#endif
}
TAVRIN_SCAN_TARGET inline std::uint64_t below(int bit) {
  return bit >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bit) - 1;
}

// ---- 64 bytes at a time ----

struct BlockBits {
  std::uint64_t newlines;
  bool quiet;            // no Ctrl-Z and no mark's first two bytes anywhere in the block
  std::uint64_t marked;  // unless quiet, bit i: bytes i and i + 1 begin a mark
  std::uint64_t ctrl_z;  // unless quiet, the Ctrl-Zs
};

// Whether the marks' first bytes differ in their low four bits, so that a table of 16 bytes
// tells each byte the mark it may begin.
constexpr bool tells_by_table(const PieceMarks& marks) {
  bool used[16] = {};
  for (int i = 0; i < marks.count; ++i) {
    const int low = static_cast<unsigned char>(marks.bytes[i][0]) & 0x0F;
    if (used[low]) return false;
    used[low] = true;
  }
  return true;
}

// Finds the newlines, the Ctrl-Zs and the first two bytes of the marks in a block. With
// kTable each byte looks up the mark it may begin and the second byte that mark needs, two
// comparisons for every mark together; otherwise two for each.
template <int kMarks, bool kTable, bool kThird = false>
class Finder {
 public:
  TAVRIN_SCAN_TARGET explicit Finder(const PieceMarks& marks) : marks_(marks) {
#if TAVRIN_SCAN_LEVEL > 0
    if constexpr (kTable) {
      // A byte whose low bits no mark's first byte has finds 0xF0-0xFF there, followed by
      // 0xFF, which Shift-JIS text does not hold; a false find only costs a closer look.
      char firsts[16];
      char seconds[16];
      char thirds[16] = {};
      char third_masks[16] = {};
      for (int low = 0; low < 16; ++low) {
        firsts[low] = static_cast<char>(0xF0 | low);
        seconds[low] = '\xFF';
      }
      for (int i = 0; i < kMarks; ++i) {
        const int low = static_cast<unsigned char>(marks.bytes[i][0]) & 0x0F;
        firsts[low] = marks.bytes[i][0];
        seconds[low] = marks.bytes[i][1];
        if (marks.length[i] > 2) {
          thirds[low] = marks.bytes[i][2];
          third_masks[low] = '\xFF';
        }
      }
      firsts_ = table_of(firsts);
      seconds_ = table_of(seconds);
      thirds_ = table_of(thirds);
      third_masks_ = table_of(third_masks);
    } else {
      for (int i = 0; i < kMarks; ++i) {
        first_[i] = splat(marks.bytes[i][0]);
        second_[i] = splat(marks.bytes[i][1]);
      }
    }
    newline_ = splat('\n');
    ctrl_z_ = splat('\x1A');
#endif
  }

  // The newlines of the 64 bytes at p as bits, and in odd what is not quiet in them: a
  // Ctrl-Z or a mark's first two bytes (the pair at byte 63 reads byte 64).
  TAVRIN_SCAN_TARGET std::uint64_t look(const char* p, Lane& odd) const {
    std::uint64_t newlines = 0;
#if TAVRIN_SCAN_LEVEL > 0
    constexpr int kParts = 64 / kLaneBytes;
    odd = none();
#pragma GCC unroll 4
    for (int part = 0; part < kParts; ++part) {
      const char* q = p + part * kLaneBytes;
      const Lane here = load(q);
      newlines |= bits(equal(here, newline_)) << (part * kLaneBytes);
      odd = either(odd, either(equal(here, ctrl_z_), marks_at(here, q)));
    }
#else
    const BlockBits b = full(p);
    newlines = b.newlines;
    odd.bits = b.ctrl_z | b.marked;
#endif
    return newlines;
  }

  // Every bit of the block, for the blocks that are not quiet.
  TAVRIN_SCAN_TARGET BlockBits full(const char* p) const {
    BlockBits out{0, true, 0, 0};
#if TAVRIN_SCAN_LEVEL > 0
    constexpr int kParts = 64 / kLaneBytes;
#pragma GCC unroll 4
    for (int part = 0; part < kParts; ++part) {
      const char* q = p + part * kLaneBytes;
      const Lane here = load(q);
      out.newlines |= bits(equal(here, newline_)) << (part * kLaneBytes);
      out.ctrl_z |= bits(equal(here, ctrl_z_)) << (part * kLaneBytes);
      out.marked |= bits(marks_at(here, q)) << (part * kLaneBytes);
    }
#else
    out.newlines = equal_bits(p, '\n');
    out.ctrl_z = equal_bits(p, '\x1A');
    for (int i = 0; i < kMarks; ++i)
      out.marked |= equal_bits(p, marks_.bytes[i][0]) & equal_bits(p + 1, marks_.bytes[i][1]);
#endif
    out.quiet = out.ctrl_z == 0 && out.marked == 0;
    return out;
  }

 private:
#if TAVRIN_SCAN_LEVEL > 0
  TAVRIN_SCAN_TARGET Lane marks_at(Lane here, const char* q) const {
    if constexpr (kMarks == 0) {
      return none();
    } else if constexpr (kTable) {
      const Lane two =
          both(equal(here, look_up(firsts_, here)), equal(load(q + 1), look_up(seconds_, here)));
      if constexpr (!kThird) return two;
      // The third byte as well, where the mark has one: a byte masked to nothing matches 0.
      return both(two,
                  equal(both(load(q + 2), look_up(third_masks_, here)), look_up(thirds_, here)));
    } else {
      const Lane next = load(q + 1);
      Lane marked = none();
#pragma GCC unroll 6
      for (int i = 0; i < kMarks; ++i)
        marked = either(marked, both(equal(here, first_[i]), equal(next, second_[i])));
      return marked;
    }
  }

  Lane first_[kMarks > 0 ? kMarks : 1];
  Lane second_[kMarks > 0 ? kMarks : 1];
  Lane firsts_;
  Lane seconds_;
  Lane thirds_;
  Lane third_masks_;
  Lane newline_;
  Lane ctrl_z_;
#endif
  const PieceMarks& marks_;
};

// ---- The scan ----

template <int kMarks, bool kTable, bool kShortPieces, bool kThird = false>
class Scan {
 public:
  TAVRIN_SCAN_TARGET Scan(const char* begin, const char* end, std::size_t max_bytes,
                          const PieceMarks& marks, std::int64_t limit)
      : end_(end), max_(max_bytes), marks_(marks), limit_(limit), piece_(begin) {
    if constexpr (kShortPieces) {
      int n = 1;
      for (; 2 * n <= static_cast<int>(max_); n *= 2)
        shifts_[shift_count_++] = n;
      if (static_cast<int>(max_) > n) shifts_[shift_count_++] = static_cast<int>(max_) - n;
    }
  }

  // The piece at p whose mark is yet to be looked at is the one that begins at p: it began
  // after a newline as the last byte of the block before, or at the start of the scan. Every
  // other piece is looked at as it begins.
  TAVRIN_SCAN_TARGET PieceScan run() {
    const Finder<kMarks, kTable, kThird> finder(marks_);
    const auto max = static_cast<std::ptrdiff_t>(max_);
    const std::int64_t limit = limit_;
    std::int64_t blocks = 0;
    const bool may_pause = kTable && !kThird && third_helps();
    const char* p = piece_;
    // The common blocks, in locals.
    const char* piece = piece_;
    std::int64_t pieces = 0;
    // Two blocks at a time where both hold newlines and nothing else to look at.
    for (; end_ - p >= kReach + 64; p += 128) {
      Lane first_odd;
      Lane second_odd;
      const std::uint64_t first = finder.look(p, first_odd);
      const std::uint64_t second = finder.look(p + 64, second_odd);
      const bool quiet = zero(either(first_odd, second_odd));
      if (quiet && first != 0 && second != 0) {
        // Its first line, the line between the blocks, the lines in each and (with short
        // pieces) the last line's bytes in the second block: all shorter than a piece.
        const char* last = p + highest(first);
        const std::int64_t passed = count(first) + count(second);
        if (p + lowest(first) - piece < max && p + 64 + lowest(second) - last <= max &&
            pieces + passed < limit && (!kShortPieces || (gapless(first) && gapless(second)))) {
          pieces += passed;
          piece = p + 65 + highest(second);
          continue;
        }
      }
      // Many blocks whose first two bytes of a mark begin none: the marks' third bytes are
      // looked at too from here on.
      if constexpr (kTable && !kThird) {
        if (may_pause && (blocks += 2) >= 256 && fruitless_ * 16 > blocks) {
          piece_ = piece;
          pieces_ = pieces;
          paused_ = true;
          return result(piece_, p);
        }
      }
      int stopped = step(finder, p, first, quiet || zero(first_odd), piece, pieces);
      if (stopped == kStop) return result(piece_, p + 64);
      if (stopped == kGoOn) {
        stopped = step(finder, p + 64, second, quiet || zero(second_odd), piece, pieces);
      }
      if (stopped == kStop) return result(piece_, p + 128);
      if (stopped == kTextEnd) break;
    }
    if (ctrl_z_ == nullptr) {
      for (; end_ - p >= kReach; p += 64) {
        Lane odd;
        const std::uint64_t newlines = finder.look(p, odd);
        const int stopped = step(finder, p, newlines, zero(odd), piece, pieces);
        if (stopped == kStop) return result(piece_, p + 64);
        if (stopped == kTextEnd) break;
      }
    }
    piece_ = piece;
    pieces_ = pieces;
    return tail(p);
  }

 private:
  // A block reads 64 bytes and a mark's bytes after its last one.
  static constexpr std::ptrdiff_t kReach = 64 + PieceMarks::kMaxBytes - 1;
  enum : int { kGoOn, kStop, kTextEnd };

  // One block, from piece and pieces: kStop where the scan stops (piece_ there), kTextEnd
  // where a Ctrl-Z ends the text (for the tail to finish), else kGoOn.
  TAVRIN_SCAN_TARGET __attribute__((always_inline)) int step(
      const Finder<kMarks, kTable, kThird>& finder, const char* p, std::uint64_t newlines,
      bool quiet, const char*& piece, std::int64_t& pieces) {
    const auto max = static_cast<std::ptrdiff_t>(max_);
    if (quiet) {
      if constexpr (!kShortPieces) {
        // No piece of max bytes began before the block that could have ended in it: a line
        // has at most one more, before its newline or in a block without one.
        if (newlines != 0) {
          const char* lf = p + lowest(newlines);
          std::int64_t passed = count(newlines);
          if (lf - piece >= max) passed += (lf[-1] == '\r' ? lf - 1 : lf) - piece >= max;
          if (pieces + passed < limit_) {
            pieces += passed;
            piece = p + 1 + highest(newlines);
            return kGoOn;
          }
        } else if (piece + max > p + 63) {
          return kGoOn;  // a line goes on, and no piece begins in the block
        } else if (pieces + 1 < limit_) {
          piece += max;
          ++pieces;
          return kGoOn;
        }
      } else if (newlines != 0) {
        if (p + lowest(newlines) - piece < max && gapless(newlines) &&
            pieces + count(newlines) < limit_) {
          pieces += count(newlines);
          piece = p + 1 + highest(newlines);
          return kGoOn;
        }
      } else if (piece + max > p + 63) {
        return kGoOn;
      }
    }
    piece_ = piece;
    pieces_ = pieces;
    if (!other_block(p, finder.full(p))) return kStop;
    if (!quiet) ++fruitless_;
    piece = piece_;
    pieces = pieces_;
    return ctrl_z_ != nullptr ? kTextEnd : kGoOn;
  }

  // Every other block, from piece_ and pieces_: marks, a Ctrl-Z, long lines, the limit.
  // False where the scan stops; ctrl_z_ set where the text ends, for the tail to finish.
  TAVRIN_SCAN_TARGET __attribute__((noinline)) bool other_block(const char* p, const BlockBits& b) {
    const auto max = static_cast<std::ptrdiff_t>(max_);
    const std::uint64_t newlines = b.newlines;
    int marked_at = 64;  // the first marked line start
    if (!b.quiet) {
      if (b.ctrl_z != 0) {
        end_ = p + lowest(b.ctrl_z);
        ctrl_z_ = end_;
        return true;
      }
      const std::uint64_t starts = newlines << 1 | static_cast<std::uint64_t>(piece_ == p);
      for (std::uint64_t hits = starts & b.marked; hits != 0; hits &= hits - 1) {
        if (raw_mark(p + lowest(hits))) {
          marked_at = lowest(hits);
          break;
        }
      }
    }
    // Whether a line has a piece of max bytes that begins in this block.
    const bool long_line = newlines != 0
                               ? p + lowest(newlines) - piece_ >= max || long_after_first(newlines)
                               : piece_ + max <= p + 63;
    if (!long_line && pieces_ + count(newlines) < limit_) {
      // Lines shorter than a piece: a piece each, up to the first marked.
      if (marked_at < 64) {
        pieces_ += count(newlines & below(marked_at));
        piece_ = p + marked_at;
        return false;
      }
      pieces_ += count(newlines);
      if (newlines != 0) piece_ = p + 1 + highest(newlines);
      return true;
    }
    if (b.quiet && !long_between(newlines)) {
      // A long line and nothing marked: its pieces are counted.
      std::int64_t passed = count(newlines);
      const char* next = piece_;
      if (newlines != 0) {
        const char* lf = p + lowest(newlines);
        const char* text_end = lf > piece_ && lf[-1] == '\r' ? lf - 1 : lf;
        passed += (text_end - piece_) / max;
        next = p + 1 + highest(newlines);
      }
      // The pieces of max bytes of the last line that begin before byte 63 (a CR there may
      // join a LF after it).
      for (; next + max <= p + 63; next += max)
        ++passed;
      if (pieces_ + passed < limit_) {
        pieces_ += passed;
        piece_ = next;
        return true;
      }
    }
    return piece_by_piece(p, b);
  }

  // A block taken piece by piece, from piece_ and pieces_: a long line's pieces of max bytes,
  // each looked at as it begins, and the limit counted. False where the scan stops.
  TAVRIN_SCAN_TARGET bool piece_by_piece(const char* p, const BlockBits& b) {
    if (piece_ == p && (b.marked & 1) != 0 && raw_mark(p)) return false;
    for (std::uint64_t lines = b.newlines; lines != 0; lines &= lines - 1) {
      const int at = lowest(lines);
      if (!pass_line(p + at)) return false;
      if (at < 63 && (b.marked >> (at + 1) & 1) != 0 && raw_mark(p + at + 1)) return false;
    }
    // A line that goes on past the block: its pieces of max bytes that lie before byte 63.
    while (piece_ + max_ <= p + 63) {
      if (!pass_long_piece()) return false;
    }
    return true;
  }

  // With pieces shorter than a block: whether a line after the first newline has a piece of
  // max bytes that begins in the block, between two newlines or after the last.
  TAVRIN_SCAN_TARGET bool long_after_first(std::uint64_t newlines) const {
    if constexpr (!kShortPieces) {
      return false;
    } else {
      return highest(newlines) + static_cast<int>(max_) <= 62 || long_between(newlines);
    }
  }

  // With pieces shorter than a block: whether the block holds no run of max bytes without a
  // newline, so that no line has a piece of max bytes that begins in it after its first
  // newline. Runs of 1, 2, 4... bytes, then of max, each from two of the one before.
  TAVRIN_SCAN_TARGET __attribute__((always_inline)) bool gapless(std::uint64_t newlines) const {
    if constexpr (!kShortPieces) {
      return true;
    } else {
      // Runs no longer than the distances of the first and the last newline from the ends
      // and from each other.
      const int first = lowest(newlines);
      const int last = highest(newlines);
      const int max = static_cast<int>(max_);
      if (first < max && last - first <= max && 63 - last < max) return true;
      std::uint64_t run = ~newlines;
      for (int i = 0; i < shift_count_; ++i)
        run &= run >> shifts_[i];
      return run == 0;
    }
  }

  // Whether a line between two of the newlines has max bytes or more, which only pieces
  // shorter than a block allow.
  TAVRIN_SCAN_TARGET __attribute__((always_inline)) bool long_between(
      std::uint64_t newlines) const {
    if (!kShortPieces || newlines == 0) return false;
    const int first = lowest(newlines);
    const int last = highest(newlines);
    if (last - first <= static_cast<int>(max_)) return false;
    return long_run_between(newlines, first, last);
  }
  TAVRIN_SCAN_TARGET bool long_run_between(std::uint64_t newlines, int first, int last) const {
    // The bytes between them that are no newline, then runs of max of them.
    std::uint64_t run = ~newlines & below(last) & ~below(first + 1);
    const int k = static_cast<int>(max_);
    int n = 1;
    for (; 2 * n <= k; n *= 2)
      run &= run >> n;
    run &= run >> (k - n);
    return run != 0;
  }

  // Whether a mark begins at `at`, read from the raw bytes, at least a mark's length of them
  // there.
  TAVRIN_SCAN_TARGET bool raw_mark(const char* at) const {
    for (int i = 0; i < kMarks; ++i) {
      bool same = true;
      for (int k = 0; k < marks_.length[i] && same; ++k)
        same = at[k] == marks_.bytes[i][k];
      if (same) return true;
    }
    return false;
  }
  TAVRIN_SCAN_TARGET bool text_mark(const char* from, const char* to) const {
    const auto size = static_cast<std::size_t>(to - from);
    for (int i = 0; i < kMarks; ++i) {
      const auto length = static_cast<std::size_t>(marks_.length[i]);
      if (size >= length && std::memcmp(from, marks_.bytes[i], length) == 0) return true;
    }
    return false;
  }
  // Passes over the piece of max bytes at piece_; false when the limit or the next piece's
  // mark stops the scan.
  TAVRIN_SCAN_TARGET bool pass_long_piece() {
    if (pieces_ == limit_) return false;
    piece_ += max_;
    ++pieces_;
    return !raw_mark(piece_);
  }
  // Passes over the pieces up to the newline at lf; false when one is not to be passed.
  TAVRIN_SCAN_TARGET bool pass_line(const char* lf) {
    const char* text_end = lf > piece_ && lf[-1] == '\r' ? lf - 1 : lf;
    while (static_cast<std::size_t>(text_end - piece_) >= max_) {
      if (!pass_long_piece()) return false;
    }
    if (pieces_ == limit_) return false;
    piece_ = lf + 1;
    ++pieces_;
    return true;
  }
  TAVRIN_SCAN_TARGET PieceScan result(const char* stop, const char* checked) const {
    return PieceScan{stop, pieces_, ctrl_z_, checked};
  }

  // Fewer bytes left than a block reads, or a Ctrl-Z: piece by piece, each looked at as it is
  // passed.
  TAVRIN_SCAN_TARGET PieceScan tail(const char* p) {
    if (ctrl_z_ == nullptr && p < end_) {
      if (const void* z = std::memchr(p, '\x1A', static_cast<std::size_t>(end_ - p))) {
        end_ = static_cast<const char*>(z);
        ctrl_z_ = end_;
      }
    }
    const char* checked = ctrl_z_ != nullptr ? ctrl_z_ : end_;
    while (piece_ < end_) {
      const void* found = std::memchr(piece_, '\n', static_cast<std::size_t>(end_ - piece_));
      if (found == nullptr) break;
      const char* lf = static_cast<const char*>(found);
      const char* text_end = lf > piece_ && lf[-1] == '\r' ? lf - 1 : lf;
      while (static_cast<std::size_t>(text_end - piece_) >= max_) {
        if (pieces_ == limit_ || text_mark(piece_, piece_ + max_)) return result(piece_, checked);
        piece_ += max_;
        ++pieces_;
      }
      if (pieces_ == limit_ || text_mark(piece_, text_end)) return result(piece_, checked);
      piece_ = lf + 1;
      ++pieces_;
    }
    // No newline before the end: a piece of max bytes is whole once the byte after it is there.
    while (static_cast<std::size_t>(end_ - piece_) > max_) {
      if (pieces_ == limit_ || text_mark(piece_, piece_ + max_)) break;
      piece_ += max_;
      ++pieces_;
    }
    return result(piece_, checked);
  }

  const char* end_;
  const std::size_t max_;
  const PieceMarks& marks_;
  const std::int64_t limit_;
  const char* piece_;
  std::int64_t pieces_ = 0;
  const char* ctrl_z_ = nullptr;
  std::int64_t fruitless_ = 0;  // blocks looked at again for marks that stood nowhere
  bool paused_ = false;

 public:
  // The scan stopped only to go on looking at the marks' third bytes too.
  bool paused() const { return paused_; }

 private:
  // Whether a mark has a third byte to look at.
  TAVRIN_SCAN_TARGET bool third_helps() const {
    for (int i = 0; i < kMarks; ++i) {
      if (marks_.length[i] > 2) return true;
    }
    return false;
  }
  int shifts_[8] = {};  // gapless()'s
  int shift_count_ = 0;
};

template <int kMarks>
TAVRIN_SCAN_TARGET inline PieceScan scan_with(const char* begin, const char* end,
                                              std::size_t max_bytes, const PieceMarks& marks,
                                              std::int64_t limit) {
  // Pieces no longer than a block may begin and end within it more than once.
  if (max_bytes <= 64) return Scan<kMarks, false, true>(begin, end, max_bytes, marks, limit).run();
  if constexpr (kShuffles && kMarks > 0) {
    if (tells_by_table(marks)) {
      Scan<kMarks, true, false> scan(begin, end, max_bytes, marks, limit);
      const PieceScan first = scan.run();
      if (!scan.paused()) return first;
      PieceScan rest =
          Scan<kMarks, true, false, true>(first.stop, end, max_bytes, marks, limit - first.pieces)
              .run();
      rest.pieces += first.pieces;
      return rest;
    }
  }
  return Scan<kMarks, false, false>(begin, end, max_bytes, marks, limit).run();
}

TAVRIN_SCAN_TARGET inline PieceScan scan(const char* begin, const char* end, std::size_t max_bytes,
                                         const PieceMarks& marks, std::int64_t limit) {
  switch (marks.count) {
    case 0:
      return scan_with<0>(begin, end, max_bytes, marks, limit);
    case 1:
      return scan_with<1>(begin, end, max_bytes, marks, limit);
    case 2:
      return scan_with<2>(begin, end, max_bytes, marks, limit);
    case 3:
      return scan_with<3>(begin, end, max_bytes, marks, limit);
    case 4:
      return scan_with<4>(begin, end, max_bytes, marks, limit);
    case 5:
      return scan_with<5>(begin, end, max_bytes, marks, limit);
    default:
      return scan_with<PieceMarks::kMaxMarks>(begin, end, max_bytes, marks, limit);
  }
}
