#pragma once

#include <cstddef>
#include <cstdint>

// The search's folding of every Shift-JIS character, made by tools/make_fold_table.py.
namespace tavrin::fold_table {

// One entry for each single byte (0x00-0xFF, a lead byte taken alone among them), then one
// for each lead byte (0x81-0x9F, 0xE0-0xFC) and trail byte (0x40-0x7E, 0x80-0xFC) in turn.
inline constexpr std::size_t kLeads = 60;
inline constexpr std::size_t kTrails = 188;
inline constexpr std::size_t kCharacters = 256 + kLeads * kTrails;

// A character's fold and what a voiced mark after it does, in one word. The low 21 bits are
// its one code unit, or, when bits 21-23 count its units (2 up to kMostUnits), where they
// begin in kPool; the high 8 bits are its join.
inline constexpr unsigned kCountShift = 21;
inline constexpr unsigned kJoinShift = 24;
inline constexpr std::uint32_t kValueMask = (1u << kCountShift) - 1;
// Below this, a fold is one unit that no mark joins: most characters.
inline constexpr std::uint32_t kOneUnitLimit = 1u << kCountShift;
inline constexpr std::size_t kMostUnits = 7;
// A byte or pair that is no character folds to this plus its code, and so matches only itself.
inline constexpr char32_t kNoCharacter = 0x110000;

// A join: 0, nothing; these two, the character is such a mark; any other value, the mark
// joins the character's last unit, which becomes kCompositions[value]'s unit (0 where that
// mark does not join it).
inline constexpr std::uint8_t kVoicedMark = 0xFE;
inline constexpr std::uint8_t kSemiVoicedMark = 0xFF;
struct Composition {
  char32_t voiced;
  char32_t semi_voiced;
};

// A code point that does not fold to itself alone, or that a mark joins, in code point order.
struct CodePointFold {
  char32_t code_point;
  std::uint32_t fold;
};

extern const std::uint32_t kCharacterFolds[kCharacters];
extern const char32_t kPool[];
extern const Composition kCompositions[];
extern const std::size_t kCompositionCount;
extern const CodePointFold kCodePointFolds[];
extern const std::size_t kCodePointFoldCount;
// The combining marks folds hold whose class is above the voiced marks': a voiced mark that
// follows them goes before them, as the normal form orders marks.
extern const char32_t kHighMarks[];
extern const std::size_t kHighMarkCount;

}  // namespace tavrin::fold_table
