#include "text/glyphs.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "text/cell_codes.hpp"
#include "text/sjis.hpp"
#include "text/stream_codeset.hpp"

namespace tavrin {

namespace {

constexpr int kJisCells = 94;
// The IBM extensions (lead bytes 0xFA-0xFC) fold into cell codes whose row, counted as the
// JIS rows are, is 0xF2-0xF7: past every JIS row and every folded user-defined code.
constexpr unsigned kIbmFirstRow = 0xF2;
constexpr unsigned kIbmRows = 6;
constexpr char32_t kGeta = U'\u3013';         // 〓, the old screens' mark for a missing glyph
constexpr char32_t kNoCharacter = U'\u2426';  // ␦, a byte that is no character by itself
constexpr char32_t kControlPictures = U'\u2400';
constexpr char32_t kDeletePicture = U'\u2421';
constexpr char32_t kSplitMark = U'\u203A';  // ›, the character continues on the next row

// The old machine's rows 9-12 (lead bytes 0x85 and 0x86) are in no CP932 table; its header
// box needs at least the line-drawing codes. A Japanese terminal gets CP932's box drawing.
struct OwnGlyph {
  std::uint16_t sjis;
  char32_t code_point;
  std::uint16_t cp932;
};
constexpr OwnGlyph kLineDrawing[] = {
    {0x86A3, U'\u2500', 0x849F}, {0x86A5, U'\u2502', 0x84A0}, {0x86B1, U'\u250C', 0x84A1},
    {0x86B5, U'\u2510', 0x84A2}, {0x86B9, U'\u2514', 0x84A4}, {0x86BD, U'\u2518', 0x84A3},
};

// The box-drawing characters of CP932 and of the old line-drawing set, by what they have to
// their right.
LineArm arm_of(char32_t c) {
  switch (c) {
    case U'─':
    case U'┌':
    case U'└':
    case U'├':
    case U'┬':
    case U'┴':
    case U'┼':
    case U'┠':
    case U'┰':
    case U'┸':
    case U'╂':
      return LineArm::light;
    case U'━':
    case U'┏':
    case U'┗':
    case U'┣':
    case U'┳':
    case U'┻':
    case U'╋':
    case U'┝':
    case U'┯':
    case U'┷':
    case U'┿':
      return LineArm::heavy;
    case U'│':
    case U'┃':
    case U'┐':
    case U'┘':
    case U'┤':
    case U'┓':
    case U'┛':
    case U'┫':
    case U'┨':
    case U'┥':
      return LineArm::blank;
    default:
      return LineArm::none;
  }
}

struct WideRange {
  char32_t first;
  char32_t last;
};
constexpr WideRange kWideRanges[] = {
    {0x1100, 0x115F}, {0x231A, 0x231B}, {0x2329, 0x232A},   {0x2E80, 0x303E},
    {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x20000, 0x3FFFD},
};

std::string utf8_of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The Shift-JIS pair of a JIS X 0208 code.
std::uint16_t jis_to_sjis(unsigned j1, unsigned j2) {
  unsigned lead = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  unsigned trail = (j1 & 1) ? j2 + (j2 < 0x60 ? 0x1F : 0x20) : j2 + 0x7E;
  return static_cast<std::uint16_t>((lead << 8) | trail);
}

// A code point from what iconv made of one character in UCS-4LE, or 0 for none.
char32_t single_code_point(const std::string& utf32) {
  if (utf32.size() != 4) return 0;
  char32_t c = 0;
  for (int i = 3; i >= 0; --i)
    c = (c << 8) | static_cast<unsigned char>(utf32[static_cast<std::size_t>(i)]);
  return c;
}

bool is_private_use(char32_t c) {
  return c >= 0xE000 && c <= 0xF8FF;
}

bool has_control_byte(std::string_view bytes) {
  for (char b : bytes) {
    if (static_cast<unsigned char>(b) < 0x20 || b == 0x7F) return true;
  }
  return false;
}

Glyph glyph_of(char32_t c, GlyphWidth width, std::string_view bytes) {
  Glyph g;
  g.code_point = c;
  g.width = width;
  g.size = static_cast<std::uint8_t>(std::min(bytes.size(), g.bytes.size()));
  for (std::size_t i = 0; i < g.size; ++i)
    g.bytes[i] = bytes[i];
  return g;
}

struct DoubleByte {
  char32_t code_point = 0;  // 0: no character to show
  GlyphWidth width = GlyphWidth::wide;
  std::uint16_t cp932 = 0;  // the code that stands for it in CP932
};

DoubleByte double_byte_character(std::uint16_t sjis, Recoder& from_sjis) {
  DoubleByte d;
  d.cp932 = sjis;
  for (const OwnGlyph& own : kLineDrawing) {
    if (own.sjis == sjis) {
      d.code_point = own.code_point;
      d.cp932 = own.cp932;
    }
  }
  const auto lead = static_cast<unsigned>(sjis >> 8);
  if (d.code_point == 0 && lead != 0x85 && lead != 0x86) {
    const char pair[2] = {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
    std::string utf32;
    if (from_sjis.convert(std::string_view(pair, 2), utf32))
      d.code_point = single_code_point(utf32);
  }
  // User-defined characters convert to private use, which no terminal draws.
  if (is_private_use(d.code_point) || d.code_point < 0x20) d.code_point = 0;
  if (d.code_point != 0 && !is_wide_character(d.code_point)) d.width = GlyphWidth::ambiguous;
  return d;
}

// A CP932 code in a Japanese codeset: its own two bytes in Shift-JIS, converted in EUC (to_euc
// set); empty where the codeset has no code for it.
std::string japanese_bytes(std::uint16_t cp932, Recoder* to_euc) {
  const char pair[2] = {static_cast<char>(cp932 >> 8), static_cast<char>(cp932 & 0xFF)};
  std::string bytes;
  if (to_euc == nullptr) return std::string(pair, 2);
  if (!to_euc->convert(std::string_view(pair, 2), bytes) || has_control_byte(bytes)) return {};
  return bytes;
}

class GlyphMaker {
 public:
  explicit GlyphMaker(std::string_view codeset) {
    if (codeset != "UTF-8") {
      const std::string name(codeset);
      to_target_ = std::make_unique<Recoder>(name.c_str(), "UTF-8");
    }
  }

  Glyph make(char32_t c, GlyphWidth width, std::string_view fallback) {
    std::string bytes = utf8_of(c);
    if (to_target_ && c >= 0x80) {
      std::string converted;
      const bool ok = to_target_->convert(bytes, converted) && !has_control_byte(converted);
      bytes = ok ? converted : std::string(fallback);
    }
    return glyph_of(c, width, bytes);
  }

 private:
  std::unique_ptr<Recoder> to_target_;
};

}  // namespace

bool is_wide_character(char32_t c) {
  for (const WideRange& r : kWideRanges) {
    if (c >= r.first && c <= r.last) return true;
  }
  return false;
}

// What the double-byte glyphs are made with: the converters, open for the whole run.
struct Glyphs::Maker {
  Maker(std::string_view codeset, const Glyph& no_character)
      : glyph(codeset), kind(codeset_kind(codeset)), geta(no_character) {
    if (kind == CodesetKind::euc) {
      to_euc = std::make_unique<Recoder>(euc_table(codeset).c_str(), "CP932");
    }
  }

  // A JIS row and cell, from 0.
  Glyph make(unsigned row, unsigned cell) {
    return make_sjis(jis_to_sjis(row + 0x21, cell + 0x21));
  }

  Glyph make_sjis(std::uint16_t sjis) {
    const DoubleByte d = double_byte_character(sjis, from_sjis);
    if (d.code_point == 0) return geta;
    Glyph g;
    if (kind == CodesetKind::unicode) {
      g = glyph.make(d.code_point, d.width, geta.text());
      if (g.text() == geta.text()) {
        g.width = geta.width;
        return g;
      }
    } else {
      // A Japanese terminal gets the log's own characters, not a round trip through Unicode
      // and the JIS tables of its codeset, which lose ～ － ∥ ￠ ￡ ￢, NEC row 13 and the IBM
      // kanji.
      const std::string bytes = japanese_bytes(d.cp932, to_euc.get());
      if (bytes.empty()) return geta;
      g = glyph_of(d.code_point, d.width, bytes);
    }
    if (d.width == GlyphWidth::ambiguous) g.arm = arm_of(d.code_point);
    return g;
  }

  GlyphMaker glyph;
  CodesetKind kind;
  Glyph geta;
  std::unique_ptr<Recoder> to_euc;
  // UCS-4LE is built into the C library: no converter to load for it.
  Recoder from_sjis{"UCS-4LE", "CP932"};
};

Glyphs::Glyphs(std::string_view codeset) {
  GlyphMaker maker(codeset);
  geta_ = maker.make(kGeta, GlyphWidth::wide, "?");
  if (geta_.text() == "?") geta_.width = GlyphWidth::ambiguous;
  split_ = maker.make(kSplitMark, GlyphWidth::narrow, ">");

  for (unsigned b = 0; b < 256; ++b) {
    char32_t c = kNoCharacter;
    if (b < 0x20) {
      c = kControlPictures + b;
    } else if (b < 0x7F) {
      c = b;
    } else if (b == 0x7F) {
      c = kDeletePicture;
    } else if (b >= 0xA1 && b <= 0xDF) {
      c = U'\uFF61' + (b - 0xA1);
    }
    single_[b] = maker.make(c, GlyphWidth::narrow, "?");
  }
  jis_.resize(kJisCells * kJisCells);
  ibm_.resize(kIbmRows * kJisCells);
  maker_ = std::make_unique<Maker>(codeset, geta_);
}

Glyphs::~Glyphs() = default;

const Glyph& Glyphs::of_cell(std::uint16_t code) const {
  if (code <= 0xFF) return single_[code];
  // Left half: low byte J1 - 0x20, high byte J2. Folded user-defined codes fall outside.
  const unsigned row = (code & 0xFF) - 1u;
  const unsigned cell = (code >> 8) - 0x21u;
  if (cell >= kJisCells) return geta_;
  if (row >= kIbmFirstRow && row < kIbmFirstRow + kIbmRows) {
    Glyph& g = ibm_[(row - kIbmFirstRow) * kJisCells + cell];
    // Their lead bytes as the JIS formula has them, 0x80 on from the rows it folds them to.
    if (g.size == 0) g = maker_->make_sjis(jis_to_sjis(row + 0x21 - 0x80, cell + 0x21));
    return g;
  }
  if (row >= kJisCells) return geta_;
  Glyph& g = jis_[row * kJisCells + cell];
  if (g.size == 0) g = maker_->make(row, cell);
  return g;
}

const Glyph& Glyphs::of_sjis(std::uint16_t code) const {
  if (code <= 0xFF) return single_[code];
  return of_cell(sjis_to_cells(code).left);
}

std::string convert_stream_text(const Glyphs& glyphs, std::string_view sjis,
                                std::string_view newline) {
  std::string out;
  out.reserve(sjis.size() * 2);
  std::size_t pos = 0;
  while (pos < sjis.size()) {
    std::uint16_t code = take_sjis_char(sjis, pos);
    if (code == '\n') {
      out += newline;
    } else {
      out += glyphs.of_sjis(code).text();
    }
  }
  return out;
}

}  // namespace tavrin
