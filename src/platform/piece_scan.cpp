/*
 * Holds the same scan built once for each instruction set and forwards a call to the build its
 * caller names. Each include of the kernel lands in a namespace of its own, so one binary carries
 * them all. Callers should take the level from best_vector_level or ask vector_level_runs first,
 * because scan_unmarked_pieces does not check it and an instruction the processor lacks would end
 * the process.
 */
#include "platform/piece_scan.hpp"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVRIN_SCAN_X86 1
#else
#define TAVRIN_SCAN_X86 0
#endif

namespace tavrin {

namespace {

namespace portable {
#define TAVRIN_SCAN_TARGET
#define TAVRIN_SCAN_LEVEL 0
#include "platform/piece_scan_kernel.hpp"
#undef TAVRIN_SCAN_LEVEL
#undef TAVRIN_SCAN_TARGET
}  // namespace portable

#if TAVRIN_SCAN_X86
namespace sse2 {
#define TAVRIN_SCAN_TARGET __attribute__((target("sse2")))
#define TAVRIN_SCAN_LEVEL 1
#include "platform/piece_scan_kernel.hpp"
#undef TAVRIN_SCAN_LEVEL
#undef TAVRIN_SCAN_TARGET
}  // namespace sse2

namespace avx2 {
#define TAVRIN_SCAN_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt")))
#define TAVRIN_SCAN_LEVEL 2
#include "platform/piece_scan_kernel.hpp"
#undef TAVRIN_SCAN_LEVEL
#undef TAVRIN_SCAN_TARGET
}  // namespace avx2
#endif

}  // namespace

bool vector_level_runs(VectorLevel level) {
  switch (level) {
    case VectorLevel::portable:
      return true;
    case VectorLevel::sse2:
#if TAVRIN_SCAN_X86
      return __builtin_cpu_supports("sse2");
#else
      return false;
#endif
    case VectorLevel::avx2:
#if TAVRIN_SCAN_X86
      // The avx2 build is compiled for all four features, so AVX2 alone is not enough.
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
             __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
#else
      return false;
#endif
  }
  return false;
}

VectorLevel best_vector_level() {
  // Widest first, so the first level that runs is the best.
  for (VectorLevel level : {VectorLevel::avx2, VectorLevel::sse2}) {
    if (vector_level_runs(level)) return level;
  }
  return VectorLevel::portable;
}

PieceScan scan_unmarked_pieces(VectorLevel level, const char* begin, const char* end,
                               std::size_t max_bytes, const PieceMarks& marks, std::int64_t limit) {
  switch (level) {
#if TAVRIN_SCAN_X86
    case VectorLevel::avx2:
      return avx2::scan(begin, end, max_bytes, marks, limit);
    case VectorLevel::sse2:
      return sse2::scan(begin, end, max_bytes, marks, limit);
#endif
    // Where the x86 builds are left out, the vector levels land here too.
    default:
      return portable::scan(begin, end, max_bytes, marks, limit);
  }
}

}  // namespace tavrin
