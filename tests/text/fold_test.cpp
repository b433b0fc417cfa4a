#include "text/fold.hpp"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "icu_fold.hpp"
#include "text/sjis.hpp"
#include "text/stream_codeset.hpp"
#include "text/text_match.hpp"

namespace tavrin {
namespace {

// The Shift-JIS bytes of UTF-8 text, as a terminal's typing is converted.
std::string sjis(std::string_view utf8) {
  std::string out;
  if (!Recoder("CP932", "UTF-8").convert(utf8, out)) throw std::runtime_error("no CP932 for it");
  return out;
}

std::optional<ByteRange> find_in(std::string_view haystack, std::string_view needle,
                                 Folding folding = Folding::on) {
  return FoldedNeedle(needle, folding).find(haystack);
}

struct Pair {
  const char* a;
  const char* b;
};

TEST(Fold, TextsThatDifferInCaseWidthKanaOrMarksMatchEachOtherWhole) {
  const Pair pairs[] = {
      {"ABC", "abc"},
      {"ＡＢＣ", "abc"},
      {"ａｂｃ", "ABC"},
      {"ＡＢＣ", "ａｂｃ"},
      {"０１２３４５６７８９", "0123456789"},
      {"＋－＊／＝（％）＃＄", "+-*/=(%)#$"},
      {"ｶﾀｶﾅ", "カタカナ"},
      {"カタカナ", "かたかな"},
      {"ｶﾀｶﾅ", "かたかな"},
      {"ｶﾞ", "ガ"},
      {"ｶﾞ", "が"},
      {"ﾜｶﾞﾊｲ", "わがはい"},
      {"ﾜｶﾞﾊｲ", "ワガハイ"},
      {"ﾊﾟﾋﾟﾌﾟ", "ぱぴぷ"},
      {"ｳﾞｧ", "ヴァ"},
      {"カﾞ", "が"},  // a full-width character and a half-width mark
      {"ヽヾ", "ゝゞ"},
      {"ΑΒΓ", "αβγ"},
      {"ДОМ", "дом"},
      {"㌢", "センチ"},
      {"①", "1"},
      {"㈱", "(株)"},
      {"Ⅳ", "iv"},
      {"　", " "},
  };
  for (const Pair& p : pairs) {
    for (const auto& [needle, haystack] : {std::pair(p.a, p.b), std::pair(p.b, p.a)}) {
      const std::string h = sjis(haystack);
      EXPECT_EQ(find_in(h, sjis(needle)), (ByteRange{0, h.size()})) << needle << " in " << haystack;
    }
  }
}

TEST(Fold, TheVariantFormsOfOneCharacterAreOne) {
  // As Unicode, the JIS and the CP932 form of each pair, looked for in the one code Shift-JIS
  // has for both.
  const struct {
    std::u32string jis;
    std::u32string cp932;
    std::string sjis;
  } pairs[] = {
      {U"\u301C", U"\uFF5E", "\x81\x60"},  // 〜 ～
      {U"\u2212", U"\uFF0D", "\x81\x7C"},  // − －
      {U"\u2016", U"\u2225", "\x81\x61"},  // ‖ ∥
      {U"\u00AC", U"\uFFE2", "\x81\xCA"},  // ¬ ￢
  };
  for (const auto& p : pairs) {
    EXPECT_EQ(fold_code_points(p.jis), fold_code_points(p.cp932));
    for (const std::u32string& form : {p.jis, p.cp932}) {
      EXPECT_EQ(FoldedNeedle::of_code_points(form).find("x" + p.sjis), (ByteRange{1, 3}))
          << testing::PrintToString(p.sjis);
    }
  }
  // As Shift-JIS: the codes of a character in the NEC and IBM rows beside its first code (and
  // the small Roman one, which is the same letter in the other case).
  const char* const twins[][3] = {
      {"\x81\xCA", "\xEE\xF9", "\xFA\x54"},  // ￢
      {"\x81\xE6", "\x87\x9A", "\xFA\x5B"},  // ∵
      {"\x87\x54", "\xEE\xEF", "\xFA\x40"},  // Ⅰ and twice ⅰ
      {"\x84\x9F", "\x86\xA3", "\x84\x9F"},  // ─ and the old line-drawing code the screen shows so
  };
  for (const auto& t : twins) {
    for (const char* a : t) {
      for (const char* b : t)
        EXPECT_EQ(find_in(a, b), (ByteRange{0, 2})) << a << " " << b;
    }
  }
}

TEST(Fold, CharactersThatOnlyLookAlikeStayApart) {
  const Pair pairs[] = {
      {"か", "が"}, {"は", "ぱ"}, {"ば", "ぱ"},   {"ア", "ァ"},
      {"ｶ", "ｶﾞ"},  {"ﾊﾞ", "ﾊﾟ"}, {"ﾜﾞ", "わﾞ"},   // ヷ has no hiragana; わ and the mark stay two
      {"日", "曰"}, {"a", "@"},   {"が", "か゛"},  // the full-width mark is a sign of its own
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(find_in(sjis(p.b), sjis(p.a)), std::nullopt) << p.a << " in " << p.b;
  }
}

struct Case {
  const char* what;
  std::string haystack;
  std::string needle;
  std::vector<ByteRange> on;
  std::vector<ByteRange> off;
};

TEST(Fold, AMatchIsMadeOfWholeCharactersAndNeverStraddlesTwo) {
  const Case cases[] = {
      // ア is 0x83 0x41, イ 0x83 0x42: "A" is ア's second byte, and A followed by イ stands in
      // the bytes across ア and イ.
      {"a trail byte is no letter", "\x83\x41\x83\x42", "A", {}, {}},
      {"a trail and the next character", "\x83\x41\x83\x42", "A\x83\x42", {}, {}},
      {"a lead byte that is a second byte", "\x82\x82\x82\xA0", "\x82\xA0", {{2, 4}}, {{2, 4}}},
      {"a lead byte alone matches itself",
       "A\x83 \x83",
       "\x83",
       {{1, 2}, {3, 4}},
       {{1, 2}, {3, 4}}},
      {"a lone lead byte is not a half", "\x83\x41", "\x83", {}, {}},
      {"ASCII case in both", "aBcAbC", "abc", {{0, 3}, {3, 6}}, {{0, 3}, {3, 6}}},
      {"full width only folded", "\x82\x60\x82\x61", "ab", {{0, 4}}, {}},
      {"no match shares a byte", "aaaa", "aa", {{0, 2}, {2, 4}}, {{0, 2}, {2, 4}}},
      {"a mark that joins is not found alone", "\xB6\xDE", "\xDE", {}, {{1, 2}}},
      {"nor the character it joins", "\xB6\xDE", "\xB6", {}, {{0, 1}}},
      {"a mark after a character it does not join", "\x82\xED\xDE", "\xDE", {{2, 3}}, {{2, 3}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FoldedNeedle(c.needle, Folding::on).find_all(c.haystack), c.on) << c.what;
    EXPECT_EQ(FoldedNeedle(c.needle, Folding::off).find_all(c.haystack), c.off) << c.what;
    // Without folding, the places the search finds today.
    std::vector<std::size_t> places;
    for (const ByteRange& r : c.off)
      places.push_back(r.begin);
    EXPECT_EQ(every_match(c.haystack, c.needle), places) << c.what;
  }
}

TEST(Fold, AMatchGivesTheOriginalBytesWhateverTheFoldingMadeOfThem) {
  // x ㌢ ﾊﾟ ﾝ 田 ｶﾞ: one byte, two that fold to three units, two that fold to one, ...
  const std::string text = "x" + sjis("㌢ﾊﾟﾝ田ｶﾞ");
  ASSERT_EQ(text.size(), 10u);
  const struct {
    const char* needle;
    std::size_t from;
    std::optional<ByteRange> at;
  } cases[] = {
      {"ちぱ", 0, ByteRange{1, 5}},  // the end of ㌢'s units and the joined pair
      {"せ", 0, ByteRange{1, 3}},    // the start of ㌢'s units: all of ㌢
      {"ぱん田", 0, ByteRange{3, 8}}, {"田が", 0, ByteRange{6, 10}}, {"が", 8, ByteRange{8, 10}},
      {"が", 9, std::nullopt},  // from the mark on, the pair it joins is behind
      {"ん", 4, ByteRange{5, 6}},     {"X", 1, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoldedNeedle(sjis(c.needle), Folding::on).find(text, c.from), c.at)
        << c.needle << " from " << c.from;
  }
}

TEST(Fold, BackwardTheLastPlaceThatBeginsBeforeAByte) {
  // ｱｶﾞｶﾞ ｶﾞ, "aaa": the place before a joined pair's mark is the pair's; places may overlap.
  const FoldedText text = fold_text("\xB1\xB6\xDE\xB6\xDE \xB6\xDE aaa", Folding::on);
  const FoldedNeedle ga("\x82\xAA", Folding::on);  // が
  const FoldedNeedle aa("AA", Folding::on);
  const struct {
    const FoldedNeedle& needle;
    std::size_t before;
    std::optional<ByteRange> at;
  } cases[] = {
      {ga, 100, ByteRange{6, 8}},  {ga, 6, ByteRange{3, 5}},   {ga, 4, ByteRange{3, 5}},
      {ga, 3, ByteRange{1, 3}},    {ga, 1, std::nullopt},      {ga, 0, std::nullopt},
      {aa, 12, ByteRange{10, 12}}, {aa, 10, ByteRange{9, 11}}, {aa, 9, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.needle.find_last(text, c.before), c.at) << c.before;
}

TEST(Fold, AMarkAfterMarksOfAHigherClassGoesBeforeThem) {
  // ´ folds to a blank and the acute accent, which the voiced mark goes before; both
  // characters then count for the three units.
  const std::string text = sjis("´ﾞ");
  const FoldedText folded = fold_text(text, Folding::on);
  EXPECT_EQ(folded.units, U"\u0020\u3099\u0301");
  EXPECT_EQ(folded.begins, (std::vector<std::uint32_t>{0, 0, 0}));
  EXPECT_EQ(folded.ends, (std::vector<std::uint32_t>{2, 3, 3}));
  EXPECT_EQ(find_in(text, "\xDE"), (ByteRange{0, 3}));
}

TEST(Fold, AnEmptyNeedleMatchesNothingAndATextFoldedOtherwiseIsRefused) {
  EXPECT_EQ(find_in("abc", ""), std::nullopt);
  EXPECT_TRUE(FoldedNeedle("", Folding::on).find_all("abc").empty());
  EXPECT_THROW(FoldedNeedle("a", Folding::on).find(fold_text("a", Folding::off)),
               std::invalid_argument);
}

// Every character the tables know, against ICU's normal form of the same code points.
std::vector<std::string> every_character() {
  std::vector<std::string> out;
  for (unsigned b = 0; b < 256; ++b)
    out.push_back(std::string(1, static_cast<char>(b)));
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!is_lead_byte(static_cast<std::uint8_t>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (is_trail_byte(static_cast<std::uint8_t>(trail)))
        out.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  return out;
}

// The same units; each unit's bytes within those ICU gives it, which are those of the whole
// stretch it changed (a character and the marks after it, say), never fewer.
void expect_same_fold(const std::string& text) {
  const FoldedText ours = fold_text(text, Folding::on);
  const FoldedText icu = icu_fold::fold_text(text);
  ASSERT_EQ(ours.units, icu.units) << testing::PrintToString(text);
  for (std::size_t k = 0; k < ours.units.size(); ++k) {
    ASSERT_TRUE(icu.begins[k] <= ours.begins[k] && ours.begins[k] < ours.ends[k] &&
                ours.ends[k] <= icu.ends[k])
        << testing::PrintToString(text) << " unit " << k;
  }
}

TEST(FoldTables, GiveWhatICUGivesForEveryCharacterAndEveryMarkAfterIt) {
  for (const std::string& c : every_character()) {
    expect_same_fold(c);
    for (const char* after : {"\xDE", "\xDF", "\xDE\xDE", "\xDF\xDE", "\x81\x4A"}) {
      expect_same_fold(c + after);
    }
  }
}

TEST(FoldTables, GiveWhatICUGivesForRandomText) {
  // Japanese text is mostly kana, kanji and ASCII; the marks and the characters that fold to
  // several units are drawn often, so that they meet each other.
  const std::vector<std::string> characters = every_character();
  const std::vector<std::string> often = {
      "\xDE",     "\xDF",     "\xB6",     "\xCA",     "\xB3", "\x83\x4A", "\x82\xA9",
      "\x81\x4C", "\x81\x4E", "\x87\x70", "\x81\x50", "A",    "\x82\x60"};
  std::mt19937 random(20270103);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) {
      text +=
          random() % 2 ? often[random() % often.size()] : characters[random() % characters.size()];
    }
    expect_same_fold(text);
  }
}

TEST(FoldTables, FoldCodePointsAsICUDoesAndLeaveAFoldAsItIs) {
  for (const std::string& c : every_character()) {
    const FoldedText folded = fold_text(c, Folding::on);
    std::size_t pos = 0;
    const char32_t decoded = icu_fold::decode(take_sjis_char(c, pos));
    EXPECT_EQ(fold_code_points(folded.units), folded.units) << testing::PrintToString(c);
    if (decoded != 0) {
      EXPECT_EQ(fold_code_points(std::u32string(1, decoded)), folded.units)
          << testing::PrintToString(c);
    }
  }
  // Every code point the tables fold, alone and with a mark after it.
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    const std::u32string alone(1, c);
    if (fold_code_points(alone) != alone) {
      EXPECT_EQ(fold_code_points(alone), icu_fold::fold_code_points(alone))
          << std::hex << static_cast<std::uint32_t>(c);
    }
    if ((c >= 0x3041 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F)) {
      for (const char32_t mark : {U'\u3099', U'\u309A', U'\uFF9E', U'\uFF9F'}) {
        const std::u32string pair = {c, mark};
        EXPECT_EQ(fold_code_points(pair), icu_fold::fold_code_points(pair))
            << std::hex << static_cast<std::uint32_t>(c);
      }
    }
  }
}

}  // namespace
}  // namespace tavrin
