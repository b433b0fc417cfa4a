/*
 * Folds text for comparison in three steps: characters are taken to the code points CP932 uses,
 * ICU applies NFKC, and kana_and_case turns katakana into hiragana and drops case. fold_text
 * starts from Shift-JIS through decode, works in UTF-8, and uses ICU's edit list to tie each
 * resulting unit to its source bytes. fold_code_points runs the same steps on code points and
 * keeps no positions. ICU failures are thrown as runtime_error.
 */
#include "icu_fold.hpp"

#include <unicode/bytestream.h>
#include <unicode/edits.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "text/glyphs.hpp"
#include "text/sjis.hpp"
#include "text/stream_codeset.hpp"

namespace tavrin::icu_fold {

namespace {

// One past the last code point, 0x10FFFF, so kNoCharacter + code can't equal a real character and
// stays distinct for each code: 0x86A4 would give 0x1186A4.
constexpr char32_t kNoCharacter = 0x110000;
// Stands for a byte or pair without a character while ICU works; inert in every normal form.
constexpr char32_t kPlaceholder = 0xFFFF;

// The JIS forms of the characters CP932 decodes to other code points, taken to CP932's.
char32_t cp932_form(char32_t c) {
  // Without this, 〜 (U+301C) would pass NFKC unchanged while ～ (U+FF5E) becomes an ASCII tilde,
  // and the two would not match.
  switch (c) {
    case U'\u301C':
      return U'\uFF5E';
    case U'\u2212':
      return U'\uFF0D';
    case U'\u2016':
      return U'\u2225';
    case U'\u00AC':
      return U'\uFFE2';
    case U'\u00A2':
      return U'\uFFE0';
    case U'\u00A3':
      return U'\uFFE1';
    case U'\u2014':
      return U'\u2015';
    default:
      return c;
  }
}

char32_t kana_and_case(char32_t c) {
  // ア U+30A2 becomes あ U+3042. The range stops at U+30F6 because U+30F7 has no hiragana 0x60 below
  // it. This must run after NFKC, which first turns half-width ｱ and full-width Ａ into the plain
  // letters. u_foldCase maps one code point to one, so the number of units stays the same.
  if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE) c -= 0x60;
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

const icu::Normalizer2& nfkc() {
  UErrorCode status = U_ZERO_ERROR;
  // ICU owns this shared instance, so it must not be deleted.
  const icu::Normalizer2* n = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error("no NFKC");
  return *n;
}

// Every character as the screen decodes it: the C library's CP932 converter, and the box
// drawing the screen shows for the old line-drawing codes that no CP932 table has.
struct Decoder {
  std::vector<char32_t> codes = std::vector<char32_t>(65536, 0);
  Decoder() {
    const Glyphs glyphs;
    for (unsigned code = 0x8540; code <= 0x86FC; ++code) {
      if (!is_trail_byte(static_cast<std::uint8_t>(code))) continue;
      const char32_t c = glyphs.of_sjis(static_cast<std::uint16_t>(code)).code_point;
      // Codes without a character come back as 〓, U+3013, and this range keeps them from being
      // recorded as one.
      if (c >= 0x2500 && c < 0x2580) codes[code] = c;
    }
    Recoder from_sjis("UCS-4LE", "CP932");
    // Runs after the glyphs, so a character from the converter takes precedence. A lone lead byte
    // or a pair with an invalid half is not converted.
    for (unsigned code = 0; code < 65536; ++code) {
      const bool pair = code > 0xFF;
      if (pair ? !is_lead_byte(static_cast<std::uint8_t>(code >> 8)) ||
                     !is_trail_byte(static_cast<std::uint8_t>(code))
               : is_lead_byte(static_cast<std::uint8_t>(code)))
        continue;
      const char bytes[2] = {static_cast<char>(pair ? code >> 8 : code), static_cast<char>(code)};
      std::string out;
      if (!from_sjis.convert(std::string_view(bytes, pair ? 2 : 1), out) || out.size() != 4)
        continue;
      char32_t c = 0;
      // Goes from the last byte down because the output is little-endian.
      for (std::size_t k = 4; k-- > 0;)
        c = c << 8 | static_cast<unsigned char>(out[k]);
      codes[code] = c;
    }
  }
};

void append_utf8(std::string& out, char32_t c) {
  const auto byte = [&](char32_t b) { out.push_back(static_cast<char>(b)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | c >> 6);
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | c >> 12);
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | c >> 18);
    byte(0x80 | (c >> 12 & 0x3F));
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

// The code point at `at` in valid UTF-8, which it moves past.
char32_t next_utf8(std::string_view s, std::size_t& at) {
  const auto b = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(s[k]));
  };
  const char32_t first = b(at);
  // The comma operator moves at first, so the continuation bytes are read back from the new
  // position: for E3 81 82, at - 2 is 81 and at - 1 is 82, giving U+3042.
  if (first < 0x80) return at += 1, first;
  if (first < 0xE0) return at += 2, (first & 0x1F) << 6 | (b(at - 1) & 0x3F);
  if (first < 0xF0)
    return at += 3, (first & 0x0F) << 12 | (b(at - 2) & 0x3F) << 6 | (b(at - 1) & 0x3F);
  at += 4;
  return (first & 0x07) << 18 | (b(at - 3) & 0x3F) << 12 | (b(at - 2) & 0x3F) << 6 |
         (b(at - 1) & 0x3F);
}

}  // namespace

char32_t decode(std::uint16_t code) {
  // Built once, on the first call; its 65536 entries cover any 16-bit code.
  static const Decoder decoder;
  return decoder.codes[code];
}

FoldedText fold_text(std::string_view sjis) {
  struct Character {
    std::uint32_t begin, end;
    char32_t no_character;  // its unit, for a byte or pair without a character
  };
  std::vector<Character> characters;
  std::string utf8;
  std::vector<std::uint32_t> character_at;  // of each byte of utf8
  std::size_t pos = 0;
  while (pos < sjis.size()) {
    const std::size_t begin = pos;
    const std::uint16_t code = take_sjis_char(sjis, pos);
    char32_t c = decode(code);
    // decode gives 0 both for NUL and for no character, so the test on code keeps a real NUL byte
    // as a character.
    const char32_t none = c == 0 && code != 0 ? kNoCharacter + code : 0;
    if (none != 0) c = kPlaceholder;
    characters.push_back(
        {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(pos), none});
    append_utf8(utf8, cp932_form(c));
    // The bytes just appended get this character's index, so a UTF-8 offset from ICU leads back to
    // the Shift-JIS bytes.
    character_at.resize(utf8.size(), static_cast<std::uint32_t>(characters.size() - 1));
  }
  std::string normal;
  icu::StringByteSink<std::string> sink(&normal);
  icu::Edits edits;
  UErrorCode status = U_ZERO_ERROR;
  // Option 0 keeps unchanged stretches in the output, where the loop below reads them along with
  // the changed ones.
  nfkc().normalizeUTF8(0, icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())),
                       sink, &edits, status);
  if (U_FAILURE(status)) throw std::runtime_error("NFKC failed");

  FoldedText out;
  icu::Edits::Iterator it = edits.getFineIterator();
  while (it.next(status)) {
    const auto source = static_cast<std::size_t>(it.sourceIndex());
    const auto target = static_cast<std::size_t>(it.destinationIndex());
    const auto length = static_cast<std::size_t>(it.newLength());
    const Character& first = characters[character_at[source]];
    const Character& last =
        characters[character_at[source + static_cast<std::size_t>(it.oldLength()) - 1]];
    std::size_t at = target;
    while (at < target + length) {
      const std::size_t unit_at = at;
      const char32_t c = next_utf8(normal, at);
      // A changed piece can't be divided by character, so each unit gets the whole span: ｶﾞ, two
      // single bytes, becomes one が with begin 0 and end 2, and ㈱ becomes (株), three units over
      // the same two bytes.
      if (it.hasChange()) {
        out.units.push_back(kana_and_case(static_cast<char32_t>(c)));
        out.begins.push_back(first.begin);
        out.ends.push_back(last.end);
      } else {
        // Unchanged text has the same bytes on both sides, so the offset within the piece finds
        // the character. Placeholders arrive here and are swapped for their own unit.
        const Character& own = characters[character_at[source + (unit_at - target)]];
        out.units.push_back(own.no_character != 0 ? own.no_character
                                                  : kana_and_case(static_cast<char32_t>(c)));
        out.begins.push_back(own.begin);
        out.ends.push_back(own.end);
      }
    }
  }
  return out;
}

std::u32string fold_code_points(std::u32string_view text) {
  icu::UnicodeString s;
  for (char32_t c : text)
    s.append(static_cast<UChar32>(cp932_form(c)));
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString normal = nfkc().normalize(s, status);
  if (U_FAILURE(status)) throw std::runtime_error("NFKC failed");
  std::u32string out;
  // The string is UTF-16; moveIndex32 steps over a surrogate pair as one character.
  for (std::int32_t i = 0; i < normal.length(); i = normal.moveIndex32(i, 1))
    out.push_back(kana_and_case(static_cast<char32_t>(normal.char32At(i))));
  return out;
}

}  // namespace tavrin::icu_fold
