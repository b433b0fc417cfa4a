/*
 * Checks how Shift-JIS text is cut, trimmed and walked when one-byte and two-byte characters mix.
 * The first two tests run tables of cases, the other two follow byte positions through a string.
 * When cutting or stepping forward, a lead byte with no valid trail byte after it counts as a
 * one-byte character.
 */
#include "text/sjis.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

// 名 is 0x96 0xBC; ｱ (half-width) 0xB1; 0x83 0x09 is a lead byte before a TAB.
const std::string kName = "\x96\xBC";

// Shared by both tables; max matters only to cut_sjis, so the whole_characters rows leave it at 0.
struct CutCase {
  const char* what;
  std::string text;
  std::size_t max;
  std::string expected;
};

TEST(CutSjis, NeverEndsInsideADoubleByteCharacter) {
  // Limits count bytes: AB plus a two-byte character is cut to AB at 3, since the third byte would
  // be half a character, and stays whole at 4.
  const CutCase cases[] = {
      {"fits whole", "AB" + kName, 4, "AB" + kName},
      {"limit inside the character", "AB" + kName, 3, "AB"},
      {"limit before the character", kName + "C", 1, ""},
      {"half-width kana are one byte", "\xB1\xB2\xB3", 2, "\xB1\xB2"},
      {"lone lead byte counts as one", "A\x83\tB", 2, "A\x83"},
      {"trail-like byte after a single byte", "A\x96", 2, "A\x96"},
      {"zero", kName, 0, ""},
      {"longer limit than text", "AB", 10, "AB"},
  };
  for (const CutCase& c : cases) {
    EXPECT_EQ(cut_sjis(c.text, c.max), c.expected) << c.what;
  }
}

TEST(WholeCharacters, DropsALeadByteLeftWithoutItsSecond) {
  // Pairing counts from the start of the text: in 0x96 0x96 the second byte completes a character
  // and stays, while a third would be dropped.
  const CutCase cases[] = {
      {"a lead byte at the end", "AB\x96", 0, "AB"},
      {"a whole character at the end", "AB" + kName, 0, "AB" + kName},
      {"a lead byte that is the second byte of a character", "\x96\x96", 0, "\x96\x96"},
      {"after a whole character", kName + "\x96", 0, kName},
      {"a lead byte before a TAB stays", "A\x83\tB", 0, "A\x83\tB"},
      {"half-width kana are no lead bytes", "\xB1", 0, "\xB1"},
      {"a lead byte alone", "\x81", 0, ""},
      {"empty", "", 0, ""},
  };
  for (const CutCase& c : cases) {
    EXPECT_EQ(whole_characters(c.text), c.expected) << c.what;
  }
}

TEST(PreviousCharStart, StepsOverADoubleByteCharacterAsOne) {
  const std::string text = "A" + kName + "B";  // A 名 B
  EXPECT_EQ(previous_char_start(text, 4), 3u);
  EXPECT_EQ(previous_char_start(text, 3), 1u);
  EXPECT_EQ(previous_char_start(text, 1), 0u);
  // Position 0 has nothing before it and stays 0.
  EXPECT_EQ(previous_char_start(text, 0), 0u);
  // A trail byte that is a letter: "ﾞ" 0xDE then 'A' is no pair, 'A' steps alone.
  EXPECT_EQ(previous_char_start("\xDE"
                                "A",
                                2),
            1u);
}

TEST(TakeSjisChar, DoubleByteCharactersAndLoneBytes) {
  // The calls share pos, so their order matters: it moves from 0 to 2, 3, 4 and 5. TAB is below
  // 0x40, where trail bytes begin, so the second 0x83 stands alone.
  const std::string text = "\x83\x41\x83\t\x83";
  std::size_t pos = 0;
  EXPECT_EQ(take_sjis_char(text, pos), 0x8341);
  EXPECT_EQ(take_sjis_char(text, pos), 0x83);
  EXPECT_EQ(take_sjis_char(text, pos), '\t');
  EXPECT_EQ(take_sjis_char(text, pos), 0x83);
  EXPECT_EQ(pos, text.size());
}

}  // namespace
}  // namespace tavrin
