/*
 * Checks the glyph table that turns grid cells and Shift-JIS codes into terminal bytes, a width
 * class and a code point. Some tests sweep the double-byte codes through for_each_double_byte_code
 * and compare each glyph with an outside reference: iconv's CP932 table, wcwidth, or a second
 * Glyphs built for another codeset. The others pin down chosen codes by their literal bytes. A
 * Glyphs built without an argument gives UTF-8 text and is the reference for widths and code
 * points when the Japanese codesets are tested.
 */
#include "text/glyphs.hpp"

#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>

#include <cwchar>
#include <string>
#include <vector>

#include "text/cell_codes.hpp"
#include "text/stream_codeset.hpp"

namespace tavrin {
namespace {

// The cast matters where char is signed: 0xE3 would read as -29, fall below 0x20 and count as a
// control byte. Bytes from 0x80 up pass, since they occur inside ordinary multibyte characters.
bool has_control_byte(std::string_view bytes) {
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return true;
  }
  return false;
}

// The C1 controls up to 0x9F need this check on the code point: U+0080 in UTF-8 is C2 80, and
// neither byte trips has_control_byte.
bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Calls f in ascending order, so lead 0x83 and trail 0x41 arrive as 0x8341. The loop bounds only
// frame the range; is_lead_byte and is_trail_byte decide which values count. The first test pins
// the total at 11280, which is 60 leads times 188 trails.
template <typename F>
void for_each_double_byte_code(F f) {
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!is_lead_byte(static_cast<std::uint8_t>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (!is_trail_byte(static_cast<std::uint8_t>(trail))) continue;
      f(static_cast<std::uint16_t>((lead << 8) | trail));
    }
  }
}

// What iconv's CP932 table makes of a code, as a code point; 0 where it has none.
char32_t cp932_code_point(std::uint16_t sjis) {
  Recoder recoder("UTF-32LE", "CP932");
  const char pair[2] = {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
  std::string out;
  // One character in UTF-32LE is exactly four bytes, so any other length counts as no character.
  if (!recoder.convert(std::string_view(pair, 2), out) || out.size() != 4) return 0;
  // Little-endian: 0x8341 comes out as A2 30 00 00 and is put together as 0x30A2. The fourth byte
  // can be left out because code points end at 0x10FFFF.
  return static_cast<char32_t>(static_cast<unsigned char>(out[0]) |
                               static_cast<unsigned char>(out[1]) << 8 |
                               static_cast<unsigned char>(out[2]) << 16);
}

// Goes by way of the grid: sjis_to_cells gives the cell code of the left half, and of_cell must
// find the whole character from it. The checks before the early return hold for codes without a
// character too; only codes that get past it are counted and compared with iconv.
TEST(Glyphs, EveryDoubleByteCodeShowsItsCp932CharacterOrTheGeta) {
  const Glyphs glyphs;
  Recoder recoder("UTF-32LE", "CP932");
  int codes = 0;
  int characters = 0;
  for_each_double_byte_code([&](std::uint16_t sjis) {
    ++codes;
    const Glyph& g = glyphs.of_cell(sjis_to_cells(sjis).left);
    // A fatal assertion leaves only the lambda, so an empty glyph ends the checks for its own code
    // and the sweep goes on.
    ASSERT_GT(g.size, 0) << std::hex << sjis;
    EXPECT_FALSE(has_control_byte(g.text())) << std::hex << sjis;
    EXPECT_FALSE(is_control(g.code_point)) << std::hex << sjis;
    EXPECT_NE(g.width, GlyphWidth::narrow) << std::hex << sjis;
    const unsigned lead = sjis >> 8;
    // Leads 0x85 and 0x86 are also kept out of the comparison below: line drawing such as 0x86A3
    // comes from the glyph table, not from CP932.
    const char32_t expected = cp932_code_point(sjis);
    // The user-defined rows 0xF0-0xF9 fold into seven bits and keep no character; the IBM
    // extensions after them keep theirs.
    if (lead == 0x85 || lead == 0x86 || (lead >= 0xF0 && lead <= 0xF9) || expected == 0) return;
    ++characters;
    EXPECT_EQ(g.code_point, expected) << std::hex << sjis;
  });
  // The totals guard the sweep itself, since a filter that skipped codes would otherwise go
  // unnoticed. The parts of the second add up to 7724 and include 0x81AC, where 〓 is the real
  // character.
  EXPECT_EQ(codes, 11280);
  // Rows 1-8, the kanji, NEC row 13, the NEC-selected IBM rows and the IBM extensions.
  EXPECT_EQ(characters, 524 + 6355 + 83 + 374 + 388);
}

// Glyphs are made as they are first looked up: the order of the lookups changes none of
// them, and a glyph looked up early stays valid.
TEST(Glyphs, TheOrderOfLookupsChangesNoGlyph) {
  for (std::string_view codeset : {"UTF-8", "SHIFT_JIS", "EUC-JP"}) {
    // The two tables see opposite orders: forward is filled from 0x8140 upwards, while backward
    // gets 0x8341 first and then the codes from the top down.
    const Glyphs forward(codeset);
    const Glyphs backward(codeset);
    const Glyph& early = backward.of_sjis(0x8341);  // "ア"
    std::vector<std::uint16_t> codes;
    for_each_double_byte_code([&](std::uint16_t sjis) { codes.push_back(sjis); });
    for (std::uint16_t sjis : codes)
      forward.of_sjis(sjis);
    // For forward this is a repeated lookup and for backward mostly a first one, so a glyph just
    // made is compared with one kept from earlier.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
      const Glyph& a = forward.of_sjis(*it);
      const Glyph& b = backward.of_sjis(*it);
      EXPECT_EQ(a.text(), b.text()) << codeset << " " << std::hex << *it;
      EXPECT_EQ(a.width, b.width) << codeset << " " << std::hex << *it;
      EXPECT_EQ(a.code_point, b.code_point) << codeset << " " << std::hex << *it;
    }
    // Reads the reference taken before the other lookups in this table. The address check after it
    // means that later glyphs may neither move nor replace one already handed out.
    EXPECT_EQ(early.code_point, U'ア') << codeset;
    EXPECT_EQ(&early, &backward.of_sjis(0x8341)) << codeset;
  }
}

TEST(Glyphs, CodesWithoutACharacterShowTheGeta) {
  const Glyphs glyphs;
  // Several of these are edges: 0x86A4 lies between the line-drawing codes 0x86A3 and 0x86A5,
  // 0xF040 and 0xF9FC are the two ends of the user-defined rows, and 0xFC4C follows 0xFC4B, the
  // last IBM extension.
  for (unsigned sjis : {0x8540u, 0x869Fu, 0x86A4u, 0xEFFCu, 0xF040u, 0xF9FCu, 0xFC4Cu, 0xFCFCu}) {
    EXPECT_EQ(glyphs.of_sjis(static_cast<std::uint16_t>(sjis)).code_point, U'\u3013')
        << std::hex << sjis;
  }
  EXPECT_EQ(glyphs.of_cell(0x7F5F).code_point, U'\u3013');  // no JIS row at all
}

TEST(Glyphs, KnownCharacters) {
  struct Case {
    std::uint16_t sjis;
    std::string_view utf8;
    GlyphWidth width;
  };
  // 0x8160 must give the fullwidth tilde that CP932 uses, not the JIS wave dash. 0xED40 and 0xFA5C
  // are two codes for the same 纊, and both must find it. Ambiguous marks characters that some
  // terminals draw in one column and others in two, such as ☆ and the line drawing.
  const Case cases[] = {
      {0x8341, "ア", GlyphWidth::wide},
      {0x96BC, "名", GlyphWidth::wide},
      {0x8140, "\u3000", GlyphWidth::wide},
      {0x815F, "＼", GlyphWidth::wide},
      {0x8160, "～", GlyphWidth::wide},
      {0x81AC, "〓", GlyphWidth::wide},
      {0x8199, "☆", GlyphWidth::ambiguous},
      {0x819A, "★", GlyphWidth::ambiguous},
      {0x81A8, "→", GlyphWidth::ambiguous},
      {0x83BF, "α", GlyphWidth::ambiguous},
      {0x849F, "─", GlyphWidth::ambiguous},
      {0x8740, "①", GlyphWidth::ambiguous},
      {0x86A3, "─", GlyphWidth::ambiguous},
      {0x86A5, "│", GlyphWidth::ambiguous},
      {0x86B1, "┌", GlyphWidth::ambiguous},
      {0x86B5, "┐", GlyphWidth::ambiguous},
      {0x86B9, "└", GlyphWidth::ambiguous},
      {0x86BD, "┘", GlyphWidth::ambiguous},
      {0xED40, "纊", GlyphWidth::wide},
      // The IBM extensions, first and last.
      {0xFA40, "ⅰ", GlyphWidth::ambiguous},
      {0xFA4A, "Ⅰ", GlyphWidth::ambiguous},
      {0xFA55, "￤", GlyphWidth::wide},
      {0xFA58, "㈱", GlyphWidth::wide},
      {0xFA5C, "纊", GlyphWidth::wide},
      {0xFC4B, "黑", GlyphWidth::wide},
  };
  const Glyphs glyphs;
  for (const Case& c : cases) {
    const Glyph& g = glyphs.of_sjis(c.sjis);
    EXPECT_EQ(g.text(), c.utf8) << std::hex << c.sjis;
    EXPECT_EQ(g.width, c.width) << std::hex << c.sjis;
  }
}

TEST(Glyphs, SingleBytes) {
  struct Case {
    std::uint8_t byte;
    std::string_view utf8;
  };
  // Control bytes show as control pictures: 0x09 gives ␉, which is U+2400 + 9, and DEL gives ␡. A
  // byte that is no character by itself gives ␦, and that includes 0x81 and 0xE0, which are lead
  // bytes without a trail here.
  const Case cases[] = {
      {0x20, " "}, {0x41, "A"}, {0x5C, "\\"}, {0x7E, "~"}, {0xA1, "｡"}, {0xB1, "ｱ"},
      {0xDF, "ﾟ"}, {0x00, "␀"}, {0x09, "␉"},  {0x0A, "␊"}, {0x1B, "␛"}, {0x7F, "␡"},
      {0x80, "␦"}, {0xA0, "␦"}, {0xFD, "␦"},  {0xFF, "␦"}, {0x81, "␦"}, {0xE0, "␦"},
  };
  const Glyphs glyphs;
  // int{} makes a failure print the byte as a number; a uint8_t would be streamed as a character.
  for (const Case& c : cases)
    EXPECT_EQ(glyphs.of_cell(c.byte).text(), c.utf8) << int{c.byte};
  // Holds the bytes that the cases leave out to the same rule: one column and no control
  // character.
  for (unsigned b = 0; b < 256; ++b) {
    const Glyph& g = glyphs.of_cell(static_cast<std::uint16_t>(b));
    EXPECT_EQ(g.width, GlyphWidth::narrow) << b;
    EXPECT_FALSE(has_control_byte(g.text())) << b;
    EXPECT_FALSE(is_control(g.code_point)) << b;
  }
  EXPECT_EQ(glyphs.split_stand_in().width, GlyphWidth::narrow);
}

// The width classes are our own table; a UTF-8 locale's wcwidth must agree with them.
TEST(Glyphs, WidthsAgreeWithWcwidthOfAUtf8Locale) {
  // wcwidth follows the LC_CTYPE of the calling thread's locale, hence uselocale, which leaves
  // other threads alone. The skip comes before the switch, so that path has nothing to restore.
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (utf8 == locale_t{}) GTEST_SKIP() << "no C.UTF-8 locale";
  locale_t before = uselocale(utf8);
  const Glyphs glyphs;
  int wide = 0;
  int ambiguous = 0;
  for_each_double_byte_code([&](std::uint16_t sjis) {
    const Glyph& g = glyphs.of_sjis(sjis);
    // In C.UTF-8 a character of ambiguous width takes one column, so only the wide class maps to
    // 2. The cast relies on wchar_t holding Unicode code points.
    const int columns = wcwidth(static_cast<wchar_t>(g.code_point));
    EXPECT_EQ(columns, g.width == GlyphWidth::wide ? 2 : 1) << std::hex << sjis;
    // 〓 answers for many codes without a character, and counting it would swell the wide total.
    // The totals at the end catch a table that gives 〓 nearly everywhere, which the width check
    // alone would accept.
    if (g.code_point == U'\u3013') return;
    (g.width == GlyphWidth::wide ? wide : ambiguous) += 1;
  });
  for (unsigned b = 0; b < 256; ++b) {
    EXPECT_EQ(
        wcwidth(static_cast<wchar_t>(glyphs.of_cell(static_cast<std::uint16_t>(b)).code_point)), 1)
        << b;
  }
  // The old locale must be back before freelocale, because freeing a locale still in use is
  // undefined. The checks above are non-fatal, so a failed one can't skip this.
  uselocale(before);
  freelocale(utf8);
  EXPECT_GT(wide, 7000);
  EXPECT_GT(ambiguous, 250);
}

TEST(Glyphs, InAJapaneseLegacyCodeset) {
  // EUC sets the high bit of both JIS bytes: ア is JIS 0x2522 and becomes A5 A2. Half-width kana
  // get the prefix byte 8E. ESC comes out as ? because EUC-JP has no code for the ␛ picture.
  const Glyphs euc("EUC-JP");
  EXPECT_EQ(euc.of_sjis(0x8341).text(), "\xA5\xA2");  // ア
  EXPECT_EQ(euc.of_sjis(0x86A3).text(), "\xA8\xA1");  // ─
  EXPECT_EQ(euc.of_sjis(0xF040).text(), "\xA2\xAE");  // 〓
  EXPECT_EQ(euc.of_sjis(0xB1).text(), "\x8E\xB1");    // ｱ
  EXPECT_EQ(euc.of_sjis('A').text(), "A");
  EXPECT_EQ(euc.of_sjis(0x1B).text(), "?");
  EXPECT_EQ(euc.of_sjis(0x8341).width, GlyphWidth::wide);
}

// Different spellings and related variants that must all lead to the same bytes; the next test
// runs its whole case list for each name.
constexpr std::string_view kShiftJisCodesets[] = {"SHIFT_JIS", "SJIS",        "sjis",
                                                  "CP932",     "WINDOWS-31J", "SHIFT_JISX0213"};
constexpr std::string_view kEucCodesets[] = {"EUC-JP", "eucJP", "EUC-JP-MS"};

// The characters that a round trip through Unicode and the JIS tables of these codesets loses
// or moves, and the old machine's line drawing, which goes out as the codeset's own.
TEST(Glyphs, JapaneseCodesetsGetTheLogsOwnCharacters) {
  struct Case {
    std::uint16_t sjis;
    std::string_view shift_jis;
    std::string_view euc;
  };
  // The EUC column can be worked out: 0x8160 is row 1, cell 33, so JIS 0x2141, and with the high
  // bits set A1 C1. Three bytes starting with 8F are JIS X 0212. 0xED40 and 0xFA5C keep their own
  // codes in Shift-JIS but share 8F D4 E3 in EUC. Line drawing is matched by shape, not by order:
  // 0x86B9 goes to 0x84A4, yet the higher 0x86BD goes to 0x84A3.
  const Case cases[] = {
      {0x8160, "\x81\x60", "\xA1\xC1"},      // ～
      {0x817C, "\x81\x7C", "\xA1\xDD"},      // －
      {0x8161, "\x81\x61", "\xA1\xC2"},      // ∥
      {0x8191, "\x81\x91", "\xA1\xF1"},      // ￠
      {0x8192, "\x81\x92", "\xA1\xF2"},      // ￡
      {0x81CA, "\x81\xCA", "\xA2\xCC"},      // ￢
      {0x8740, "\x87\x40", "\xAD\xA1"},      // ①
      {0x8753, "\x87\x53", "\xAD\xB4"},      // ⑳
      {0x8754, "\x87\x54", "\xAD\xB5"},      // Ⅰ
      {0x875D, "\x87\x5D", "\xAD\xBE"},      // Ⅹ
      {0x878A, "\x87\x8A", "\xAD\xEA"},      // ㈱
      {0x8790, "\x87\x90", "\xA2\xE2"},      // ≒ of NEC row 13, the twin of 0x81E0
      {0xED40, "\xED\x40", "\x8F\xD4\xE3"},  // 纊, NEC-selected IBM
      {0xEEEC, "\xEE\xEC", "\x8F\xF4\xFE"},  // 黑
      {0xFA40, "\xFA\x40", "\x8F\xF3\xF3"},  // ⅰ, IBM extension
      {0xFA5C, "\xFA\x5C", "\x8F\xD4\xE3"},  // 纊
      {0xFC4B, "\xFC\x4B", "\x8F\xF4\xFE"},  // 黑
      {0x8341, "\x83\x41", "\xA5\xA2"},      // ア
      {0x81AC, "\x81\xAC", "\xA2\xAE"},      // 〓
      {0x86A3, "\x84\x9F", "\xA8\xA1"},      // ─
      {0x86A5, "\x84\xA0", "\xA8\xA2"},      // │
      {0x86B1, "\x84\xA1", "\xA8\xA3"},      // ┌
      {0x86B5, "\x84\xA2", "\xA8\xA4"},      // ┐
      {0x86B9, "\x84\xA4", "\xA8\xA6"},      // └
      {0x86BD, "\x84\xA3", "\xA8\xA5"},      // ┘
      {0x86A4, "\x81\xAC", "\xA2\xAE"},      // no character: 〓
      {0xF040, "\x81\xAC", "\xA2\xAE"},      // user-defined: 〓
      {0x00B1, "\xB1", "\x8E\xB1"},          // ｱ
      {'A', "A", "A"},
  };
  const Glyphs unicode;
  const auto check = [&](std::string_view codeset, bool euc) {
    const Glyphs glyphs(codeset);
    for (const Case& c : cases) {
      const Glyph& g = glyphs.of_sjis(c.sjis);
      EXPECT_EQ(g.text(), euc ? c.euc : c.shift_jis) << codeset << " " << std::hex << c.sjis;
      // A codeset may change a glyph's bytes but not the columns it takes, or the grid would be
      // laid out differently.
      EXPECT_EQ(g.width, unicode.of_sjis(c.sjis).width) << codeset << " " << std::hex << c.sjis;
    }
  };
  for (std::string_view codeset : kShiftJisCodesets)
    check(codeset, false);
  for (std::string_view codeset : kEucCodesets)
    check(codeset, true);
}

// Every character that CP932 has and the grid can hold reaches a Japanese terminal: as its own
// two bytes in Shift-JIS, as a two-byte code in EUC for JIS X 0208 and NEC row 13, and never
// as 〓; widths and characters as on a UTF-8 terminal.
TEST(Glyphs, NoCharacterIsLostInAJapaneseCodeset) {
  const Glyphs unicode;
  for (std::string_view codeset : {"SHIFT_JIS", "EUC-JP"}) {
    const Glyphs glyphs(codeset);
    const bool euc = codeset == "EUC-JP";
    int lost = 0;
    int characters = 0;
    for_each_double_byte_code([&](std::uint16_t sjis) {
      const Glyph& u = unicode.of_sjis(sjis);
      const Glyph& g = glyphs.of_sjis(sjis);
      EXPECT_FALSE(has_control_byte(g.text())) << codeset << " " << std::hex << sjis;
      EXPECT_EQ(g.width, u.width) << codeset << " " << std::hex << sjis;
      EXPECT_EQ(g.code_point, u.code_point) << codeset << " " << std::hex << sjis;
      const unsigned lead = sjis >> 8;
      // Lead 0x86 is left out because its line drawing goes out under other codes: 0x86A3 becomes
      // 84 9F and would fail the check for its own two bytes.
      if (u.code_point == U'\u3013' || lead == 0x86) return;
      ++characters;
      if (g.text() == glyphs.no_character().text()) ++lost;
      if (!euc) {
        EXPECT_EQ(g.text(), std::string({static_cast<char>(lead), static_cast<char>(sjis & 0xFF)}))
            << std::hex << sjis;
      } else if (lead < 0xED) {
        // From lead 0xED up, IBM characters may need three bytes in EUC, as 0xED40 does, so the
        // length is fixed only below that.
        EXPECT_EQ(g.size, 2) << std::hex << sjis;
      }
    });
    EXPECT_EQ(lost, 0) << codeset;
    // One less than the 7724 of the first test: 0x81AC is 〓 itself, and the early return drops it.
    EXPECT_EQ(characters, 524 + 6355 + 83 + 374 + 388 - 1) << codeset;
  }
}

}  // namespace
}  // namespace tavrin
