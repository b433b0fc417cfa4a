#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// How many columns a terminal gives a glyph.
enum class GlyphWidth : std::uint8_t {
  narrow,     // one column on every terminal
  ambiguous,  // one or two, as the terminal is set up: placed by absolute column moves
  wide,       // two columns on every terminal
};

// What a box-drawing glyph has to its right, for the second cell of a double-cell line
// glyph on a terminal that draws it one column wide.
enum class LineArm : std::uint8_t {
  none,   // not a line glyph
  blank,  // a line glyph without an arm to the right (│ ┐ ┘ ┤)
  light,  // ─ goes on to the right (─ ┌ └ ├ ┬ ┴ ┼)
  heavy,  // ━ goes on to the right
};

struct Glyph {
  char32_t code_point = U' ';
  GlyphWidth width = GlyphWidth::narrow;
  std::uint8_t size = 0;
  std::array<char, 7> bytes{};  // the glyph in the terminal's codeset
  LineArm arm = LineArm::none;

  std::string_view text() const { return {bytes.data(), size}; }
};

// The code of the Shift-JIS line that goes on from a glyph's arm: ─ or ━ (0 for a blank).
constexpr std::uint16_t line_of_arm(LineArm arm) {
  return arm == LineArm::light ? 0x849F : arm == LineArm::heavy ? 0x84AA : 0;
}

// What each cell code looks like in a codeset (an iconv name): on the terminal, and in the
// files and the children's input that take the locale's codeset. Every glyph is printable: no
// cell can send a control byte.
class Glyphs {
 public:
  explicit Glyphs(std::string_view codeset = "UTF-8");
  ~Glyphs();
  Glyphs(const Glyphs&) = delete;
  Glyphs& operator=(const Glyphs&) = delete;

  // A single-byte cell (0x00-0xFF) or the left half of a double-byte character. The
  // reference stays valid as long as the table.
  const Glyph& of_cell(std::uint16_t code) const;
  // A Shift-JIS character, lead byte in the high 8 bits, or a single byte.
  const Glyph& of_sjis(std::uint16_t code) const;
  // Drawn in the last column in place of a double-byte character that the row end splits.
  const Glyph& split_stand_in() const { return split_; }
  // Shown for a double-byte code without a character.
  const Glyph& no_character() const { return geta_; }

 private:
  struct Maker;

  std::array<Glyph, 256> single_{};
  // 94 x 94, row-major from JIS 0x2121. Converting all of them took most of a start; each is
  // made the first time it is looked up, and has no bytes until then.
  mutable std::vector<Glyph> jis_;
  // The same for the IBM extensions' six rows of cell codes.
  mutable std::vector<Glyph> ibm_;
  std::unique_ptr<Maker> maker_;
  Glyph split_;
  Glyph geta_;
};

// Whether a character is wide or full-width, two columns on every terminal. Kept here rather
// than taken from wcwidth, whose answer depends on the locale of the process.
bool is_wide_character(char32_t c);

// Shift-JIS text as it goes to standard output, in the codeset of the glyphs: '\n' becomes
// the newline given (CR LF on a terminal, whose output processing the user may have turned
// off; LF into a file or pipe), and every other control byte or byte without a character
// shows as its stand-in glyph, never reaching the terminal raw.
std::string convert_stream_text(const Glyphs& glyphs, std::string_view sjis,
                                std::string_view newline = "\r\n");

}  // namespace tavrin
