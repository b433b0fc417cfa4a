/*
 * Exercises text search over Shift-JIS strings, where a character is one or two bytes and results
 * are byte offsets. Tables of hand-picked cases cover the first match, a start offset, the last
 * match within bounds and the list of every match. A seeded random run then compares find_text
 * with find_by_walking, a slow matcher that steps through whole characters and shares is_double_at
 * with the tests' subject area.
 */
#include "text/text_match.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/sjis.hpp"

namespace tavrin {
namespace {

// ア is 0x83 0x41: its second byte is the letter A. Ａ (full-width) is 0x82 0x60, ａ 0x82 0x81.
const std::string kKatakanaA = "\x83\x41";
const std::string kFullWidthUpperA = "\x82\x60";
const std::string kFullWidthLowerA = "\x82\x81";

// `at` is a byte offset, not a character count, and nullopt means no match; `what` is printed when
// the case fails.
struct FindCase {
  const char* what;
  std::string haystack;
  std::string needle;
  std::optional<std::size_t> at;
};

// A plain case-folding byte search would fail here: in 83 41 78 it would find "ax" at offset 1,
// inside the double-byte character.
TEST(FindText, WholeCharactersAndAsciiCaseOnly) {
  const FindCase cases[] = {
      {"ASCII ignores case", "xxHello", "hELLO", 2},
      {"full-width letters keep their case", "x" + kFullWidthUpperA, kFullWidthLowerA,
       std::nullopt},
      {"a full-width letter matches itself", "x" + kFullWidthUpperA, kFullWidthUpperA, 1},
      {"never from the second byte of a double-byte character", kKatakanaA, "A", std::nullopt},
      {"nor its lower case", kKatakanaA + "x", "ax", std::nullopt},
      {"the letter after the character", kKatakanaA + "a", "A", 2},
      {"a double-byte needle", "ab" + kKatakanaA, kKatakanaA, 2},
      {"a needle that is a lead byte alone matches no character", kKatakanaA, "\x83", std::nullopt},
      {"half-width katakana are one byte", "\xB1\xB2\xB3", "\xB2", 1},
      {"an empty needle finds nothing", "abc", "", std::nullopt},
      {"the needle longer than the text", "ab", "abc", std::nullopt},
      {"the first of two", "abab", "b", 1},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(find_text(c.haystack, c.needle), c.at) << c.what;
  }
}

TEST(FindText, FromAPlaceAndEveryMatch) {
  // The match at 0 begins before the start offset, so the one at 2 is expected.
  EXPECT_EQ(find_text("abab", "ab", 1), 2u);
  EXPECT_EQ(find_text("abab", "ab", 3), std::nullopt);
  // From the second byte of ア: the A there is no character of its own.
  EXPECT_EQ(find_text(kKatakanaA + "A", "a", 1), 2u);
  EXPECT_EQ(find_text("Re: C and Re: D", "re: ", 0), 0u);
  // Matches don't overlap here: after the one at 0 the search resumes at 2, so offset 1 is not
  // listed.
  EXPECT_EQ(every_match("aaaa", "aa"), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(every_match("x" + kKatakanaA + "a A", "a"), (std::vector<std::size_t>{3, 5}));
  EXPECT_TRUE(every_match("abc", "").empty());
}

// `from` is inclusive and `before` exclusive, and both bound where a match begins. "ab ab ab" has
// matches at 0, 3 and 6, so `before` 6 leaves 3 as the last.
TEST(FindText, TheLastPlaceBetweenTwo) {
  struct Case {
    const char* what;
    std::string haystack;
    std::string needle;
    std::size_t from;
    std::size_t before;
    std::optional<std::size_t> at;
  };
  constexpr std::size_t kNoEnd = std::string::npos;
  const Case cases[] = {
      {"the last of three", "ab ab ab", "AB", 0, kNoEnd, 6},
      {"one that begins at `before` is not before it", "ab ab ab", "ab", 0, 6, 3},
      {"none from `from` on", "ab ab ab", "ab", 7, kNoEnd, std::nullopt},
      {"places that overlap count each", "aaa", "aa", 0, kNoEnd, 1},
      {"never the second byte of a character", kKatakanaA + "x", "Ax", 0, kNoEnd, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_last_text(c.haystack, c.needle, c.from, c.before), c.at) << c.what;
  }
}

// The matcher against the plainest reading of its rule, on texts of the bytes that make the
// rule hard: lead bytes, bytes that are both, letters that are trail bytes, half-width kana.
std::optional<std::size_t> find_by_walking(std::string_view haystack, std::string_view needle) {
  // Folds ASCII letters only; bytes of 0x80 and above pass through unchanged whether char is
  // signed or not.
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  // Advancing by character width keeps `pos` off trail bytes.
  for (std::size_t pos = 0; pos < haystack.size(); pos += is_double_at(haystack, pos) ? 2 : 1) {
    std::size_t h = pos;
    std::size_t n = 0;
    bool same = true;
    while (same && n < needle.size()) {
      const std::size_t width = is_double_at(needle, n) ? 2 : 1;
      // The bounds test must come first, so that neither comparison below reads past the haystack.
      if (h + width > haystack.size() || (is_double_at(haystack, h) ? 2u : 1u) != width) {
        same = false;
      } else if (width == 2) {
        same = haystack.compare(h, 2, needle.substr(n, 2)) == 0;
      } else {
        same = upper(haystack[h]) == upper(needle[n]);
      }
      h += width;
      n += width;
    }
    // An empty needle skips the inner loop with `same` still true, so it has to be ruled out here.
    if (same && !needle.empty()) return pos;
  }
  return std::nullopt;
}

TEST(FindText, AgreesWithWalkingTheCharactersOnHardTexts) {
  const char alphabet[] = {'A', 'a', 'B', '\x83', '\x81', '\x9F', '\xE0', '\x40', '\xA1', '-'};
  // A fixed seed gives the same texts on each run, so a failure can be reproduced.
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of this kind of generator repeat quickly, so the high half is used.
    return seed >> 16;
  };
  for (int round = 0; round < 5000; ++round) {
    std::string haystack;
    std::string needle;
    // Haystacks run from 0 to 23 bytes and needles from 1 to 3; either may end in a lone lead
    // byte.
    for (unsigned i = next() % 24; i > 0; --i)
      haystack += alphabet[next() % sizeof alphabet];
    for (unsigned i = 1 + next() % 3; i > 0; --i)
      needle += alphabet[next() % sizeof alphabet];
    ASSERT_EQ(find_text(haystack, needle), find_by_walking(haystack, needle))
        << ::testing::PrintToString(haystack) << " " << ::testing::PrintToString(needle);
  }
}

}  // namespace
}  // namespace tavrin
