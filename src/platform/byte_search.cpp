/*
 * Finds the first place where two bytes stand a fixed distance apart, testing many start positions
 * at once where the processor allows. find_byte_pair picks a search by the level it is given. The
 * vector searches go through whole blocks and hand the remaining start positions to the portable
 * loop, so each level gives the same answer. Case is ignored by setting one bit in both the text
 * byte and the byte sought before they are compared.
 */
#include "platform/byte_search.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVRIN_BYTES_X86 1
#else
#define TAVRIN_BYTES_X86 0
#endif

namespace tavrin {

namespace {

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A letter's bit of case set: both cases of the letter give the same byte, no other byte does.
constexpr char kCaseBit = 0x20;

// The flag may be set for letters only: with it, '@' (0x40) and '`' (0x60) would count as equal.
char folded(char c, bool fold) {
  return fold ? static_cast<char>(c | kCaseBit) : c;
}

// The caller keeps i + pair.distance inside the text, as neither index is checked here.
bool pair_at(std::string_view text, std::size_t i, const BytePair& pair) {
  return folded(text[i], pair.fold_first) == folded(pair.first, pair.fold_first) &&
         folded(text[i + pair.distance], pair.fold_second) == folded(pair.second, pair.fold_second);
}

std::size_t find_portable(std::string_view text, std::size_t from, const BytePair& pair) {
  for (std::size_t i = from; i + pair.distance < text.size(); ++i) {
    if (pair_at(text, i, pair)) return i;
  }
  return text.size();
}

#if TAVRIN_BYTES_X86
// The target attribute allows these instructions in this function alone, so it may run only on a
// processor that has them.
__attribute__((target("avx2,bmi"))) std::size_t find_avx2(std::string_view text, std::size_t from,
                                                          const BytePair& pair) {
  const char* p = text.data();
  const std::size_t n = text.size();
  const __m256i first = _mm256_set1_epi8(folded(pair.first, pair.fold_first));
  const __m256i second = _mm256_set1_epi8(folded(pair.second, pair.fold_second));
  const __m256i fold_first = _mm256_set1_epi8(pair.fold_first ? kCaseBit : 0);
  const __m256i fold_second = _mm256_set1_epi8(pair.fold_second ? kCaseBit : 0);
  std::size_t i = from;
  // The second load reaches furthest and sets the bound. With n = 100 and distance 5, blocks start
  // at 0 and 32, and the portable loop tries 64 to 94.
  for (; i + pair.distance + 32 <= n; i += 32) {
    const __m256i a =
        _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)), fold_first);
    const __m256i b = _mm256_or_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + pair.distance)), fold_second);
    // Bit k is set when both bytes match at i + k, so the lowest set bit is the earliest place.
    // __builtin_ctz is undefined for 0, hence the test.
    const auto hits = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, second))));
    if (hits != 0) return i + static_cast<std::size_t>(__builtin_ctz(hits));
  }
  return find_portable(text, i, pair);
}

__attribute__((target("sse2"))) std::size_t find_sse2(std::string_view text, std::size_t from,
                                                      const BytePair& pair) {
  const char* p = text.data();
  const std::size_t n = text.size();
  const __m128i first = _mm_set1_epi8(folded(pair.first, pair.fold_first));
  const __m128i second = _mm_set1_epi8(folded(pair.second, pair.fold_second));
  const __m128i fold_first = _mm_set1_epi8(pair.fold_first ? kCaseBit : 0);
  const __m128i fold_second = _mm_set1_epi8(pair.fold_second ? kCaseBit : 0);
  std::size_t i = from;
  for (; i + pair.distance + 16 <= n; i += 16) {
    const __m128i a =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), fold_first);
    const __m128i b = _mm_or_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + pair.distance)), fold_second);
    // Only the low 16 bits can be set here, one for each start position.
    const auto hits = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
    if (hits != 0) return i + static_cast<std::size_t>(__builtin_ctz(hits));
  }
  return find_portable(text, i, pair);
}
#endif

}  // namespace

// "Dir:" gives 'D' and ':' at distance 3, with only the first folded.
BytePair BytePair::ends_of(std::string_view text) {
  const char last = text.back();
  return BytePair{text.front(), last, text.size() - 1, is_letter(text.front()), is_letter(last)};
}

BytePair BytePair::one(char byte) {
  return BytePair{byte, byte, 0, is_letter(byte), is_letter(byte)};
}

std::size_t find_byte_pair(VectorLevel level, std::string_view text, std::size_t from,
                           const BytePair& pair) {
  if (from >= text.size()) return text.size();
  switch (level) {
#if TAVRIN_BYTES_X86
    case VectorLevel::avx2:
      return find_avx2(text, from, pair);
    case VectorLevel::sse2:
      return find_sse2(text, from, pair);
#endif
    // Without the x86 searches, every level ends here.
    default:
      return find_portable(text, from, pair);
  }
}

}  // namespace tavrin
