/*
 * Checks text conversion in both directions: convert_stream_text turns Shift-JIS into terminal
 * bytes through a Glyphs table, and sjis_from_terminal_text turns terminal text back into
 * Shift-JIS. stream_codeset_for picks the output codeset from the locale's, and take_sjis_char
 * splits Shift-JIS into characters.
 */
#include "text/stream_codeset.hpp"

#include <gtest/gtest.h>

#include "text/glyphs.hpp"

namespace tavrin {
namespace {

TEST(StreamCodeset, JapaneseLegacyCodesetsStayOthersBecomeUtf8) {
  struct Case {
    std::string_view locale;
    std::string_view stream;
  };
  // A Japanese name comes back as it was spelled, so eucJP is not rewritten to EUC-JP. GB18030 is
  // multibyte too, but it is not Japanese and gives way to UTF-8.
  const Case cases[] = {
      {"UTF-8", "UTF-8"},
      {"utf8", "UTF-8"},
      {"ANSI_X3.4-1968", "UTF-8"},
      {"ISO-8859-1", "UTF-8"},
      {"ISO-8859-15", "UTF-8"},
      {"", "UTF-8"},
      {"EUC-JP", "EUC-JP"},
      {"eucJP", "eucJP"},
      {"SHIFT_JIS", "SHIFT_JIS"},
      {"CP932", "CP932"},
      {"WINDOWS-31J", "WINDOWS-31J"},
      {"EUC-JISX0213", "EUC-JISX0213"},
      {"GB18030", "UTF-8"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stream_codeset_for(c.locale), c.stream) << c.locale;
}

TEST(StreamCodeset, Utf8TextWithNewlinesAsCrLf) {
  const Glyphs glyphs;
  // "\n      と打ち込みます。\n\n"
  const std::string_view sjis =
      "\n      \x82\xC6\x91\xC5\x82\xBF\x8D\x9E\x82\xDD\x82\xDC\x82\xB7\x81"
      "B\n\n";
  // Line ends become CR LF by default; the third argument replaces that.
  EXPECT_EQ(convert_stream_text(glyphs, sjis), "\r\n      と打ち込みます。\r\n\r\n");
  EXPECT_EQ(convert_stream_text(glyphs, sjis, "\n"), "\n      と打ち込みます。\n\n");
  // "ｶﾅ☆〓" with a user-defined character, which has no glyph
  EXPECT_EQ(convert_stream_text(glyphs, "\xB6\xC5\x81\x99\xF0\x40"), "ｶﾅ☆〓");
}

// A log file name typed by the user can carry anything; none of it may reach the terminal raw.
TEST(StreamCodeset, ControlBytesAreNeutralised) {
  const Glyphs glyphs;
  // The length of 20 is given because the text contains a NUL, where a plain literal would end.
  // 0x9B is a lead byte but 0x07 can't be its trail, so they become ␦ and ␇ separately, and the
  // final 0x81 has nothing after it. CR shows as ␍ and is not taken for a line end.
  const std::string out = convert_stream_text(
      glyphs, std::string_view("LOG\x1b]0;x\x07\x1b[2J\r\t\x7f\x00\x9b\x07\x81", 20));
  EXPECT_EQ(out, "LOG␛]0;x␇␛[2J␍␉␡␀␦␇␦");
  for (char c : out)
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
}

TEST(StreamCodeset, EucJpText) {
  const Glyphs glyphs("EUC-JP");
  // "ア\n名ｱ" then an ESC
  EXPECT_EQ(convert_stream_text(glyphs,
                                "\x83"
                                "A\n\x96\xBC\xB1\x1b"),
            "\xA5\xA2\r\n\xCC\xBE\x8E\xB1?");
}

TEST(StreamCodeset, TakesLeadAndTrailTogetherOnly) {
  // The bytes are 83 41 83 09 83, and only the first 0x83 has a valid trail. The tab must survive
  // as its own character, and the last 0x83 must not pull in anything past the end. The literal is
  // split because A would otherwise be read as part of the hex escape.
  const std::string_view text(
      "\x83"
      "A\x83\t\x83",
      5);
  std::size_t pos = 0;
  EXPECT_EQ(take_sjis_char(text, pos), 0x8341);
  EXPECT_EQ(take_sjis_char(text, pos), 0x83);
  EXPECT_EQ(take_sjis_char(text, pos), '\t');
  EXPECT_EQ(take_sjis_char(text, pos), 0x83);
  EXPECT_EQ(pos, text.size());
}

TEST(StreamCodeset, JapaneseTerminalsGetTheLogsOwnCharacters) {
  // "～①㈱ｱ\n" with the old machine's horizontal line
  constexpr std::string_view sjis = "\x81`\x87@\x87\x8A\xB1\x86\xA3\n";
  // A backtick is 0x60 and @ is 0x40, so the text starts with 0x8160 and 0x8740. Apart from the
  // line end, only the 0x86A3 line changes here, to 0x849F.
  EXPECT_EQ(convert_stream_text(Glyphs("SHIFT_JIS"), sjis), "\x81`\x87@\x87\x8A\xB1\x84\x9F\r\n");
  EXPECT_EQ(convert_stream_text(Glyphs("EUC-JP"), sjis),
            "\xA1\xC1\xAD\xA1\xAD\xEA\x8E\xB1\xA8\xA1\r\n");
}

TEST(StreamCodeset, TerminalTextBecomesShiftJis) {
  struct Case {
    std::string_view codeset;
    std::string_view text;
    std::string_view sjis;
  };
  // A well-formed character without a Shift-JIS form gives one 〓, so the emoji's four bytes give
  // one. Malformed bytes give one each: E3 83 cut off by b gives two, and b is kept. Shift-JIS
  // input passes unchanged, even FF and a lone 81.
  const Case cases[] = {
      {"UTF-8", "bbs0315.log", "bbs0315.log"},
      {"UTF-8", "ログ.LOG", "\x83\x8D\x83O.LOG"},           // ログ.LOG
      {"UTF-8", "～〜①ｱ", "\x81`\x81`\x87@\xB1"},           // ～～①ｱ
      {"UTF-8", "caf\xC3\xA9", "caf\x81\xAC"},              // é has no Shift-JIS form: 〓
      {"UTF-8", "\xF0\x9F\x98\x80", "\x81\xAC"},            // emoji
      {"UTF-8", "a\xE3\x83\x62", "a\x81\xAC\x81\xAC\x62"},  // cut off: a〓〓b
      {"UTF-8", "\xFF\xC0\xAF", "\x81\xAC\x81\xAC\x81\xAC"},
      {"UTF-8", "\xC2\x80", "\x81\xAC"},  // a C1 control
      {"ANSI_X3.4-1968", "ログ", "\x83\x8D\x83O"},
      {"", "ログ", "\x83\x8D\x83O"},
      {"SHIFT_JIS", "\x83\x8D\x83O\x81`\xFF\x81", "\x83\x8D\x83O\x81`\xFF\x81"},
      {"sjis", "\x87@", "\x87@"},
      {"EUC-JP", "\xA5\xED\xA5\xB0.log", "\x83\x8D\x83O.log"},               // ログ.log
      {"eucJP", "\xA1\xC1\xA1\xDD\xAD\xA1\x8E\xB1", "\x81`\x81|\x87@\xB1"},  // ～－①ｱ
      {"EUC-JP", "\x8F\xA2\xB7", "\x81`"},                                   // ～ as JIS X 0212
      {"EUC-JP", "\x8F\xB0\xA1", "\x81\xAC"},                                // 丂, not in CP932
      {"EUC-JP", "\xA5\x41\xA5", "\x81\xAC\x41\x81\xAC"},                    // cut off: 〓A〓
  };
  for (const Case& c : cases) {
    // PrintToString keeps malformed input readable in a failure message.
    EXPECT_EQ(sjis_from_terminal_text(c.text, c.codeset), c.sjis)
        << c.codeset << " " << testing::PrintToString(std::string(c.text));
  }
}

}  // namespace
}  // namespace tavrin
