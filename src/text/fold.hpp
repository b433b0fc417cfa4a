#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrin {

// How the search compares Shift-JIS text.
enum class Folding : std::uint8_t {
  // Character by character, byte for byte, ASCII letters in either case.
  off,
  // Case (ASCII, full-width and every other script's), width (ｶﾀｶﾅ and カタカナ, ＡＢＣ and ABC,
  // full-width digits and signs), kana (hiragana and katakana) and the voiced marks written
  // apart (ｶﾞ and ガ) ignored, and the forms CP932 and JIS give one character (〜 ～, − －,
  // ‖ ∥, ¬ ￢) taken as one: each character in compatibility normal form, then its katakana
  // made hiragana, then its letters lower case. The full-width marks ゛ and ゜ are signs of
  // their own in that form, a blank and a mark, and join no kana before them.
  on,
};

// The bytes of whole characters of a text, from begin to end.
struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;

  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// A Shift-JIS text folded: its units, and for each unit the bytes of the characters it comes
// from (a character that folds to several units gives each of them its bytes; a character and
// the voiced mark that joins it give their one unit the bytes of both). A unit that comes from
// no character stands for a byte or pair that is none, and matches only itself.
struct FoldedText {
  Folding folding = Folding::on;
  std::u32string units;
  std::vector<std::uint32_t> begins;
  std::vector<std::uint32_t> ends;
};

// The text folded from its start, its characters read as the rest of the program reads them
// (a lead byte followed by a trail byte is one character, every other byte one by itself).
// Texts of 4 GiB and more are refused (std::length_error).
FoldedText fold_text(std::string_view sjis, Folding folding);
// The same into a FoldedText whose room is used again: for many texts folded one after another.
void fold_text(std::string_view sjis, Folding folding, FoldedText& into);

// Unicode text folded as Shift-JIS text is: for text that comes as Unicode, and for what a fold
// gave, which it leaves as it is. Code points that no Shift-JIS character folds to or from are
// taken as they are.
std::u32string fold_code_points(std::u32string_view text);

// A text to look for, folded once for every text it is looked for in.
class FoldedNeedle {
 public:
  FoldedNeedle(std::string_view sjis, Folding folding);
  // A text to look for that comes as Unicode (from the command line, say), folded: either form
  // of a variant pair finds the one code Shift-JIS has for both.
  static FoldedNeedle of_code_points(std::u32string_view text);

  bool empty() const { return units_.empty(); }
  Folding folding() const { return folding_; }
  std::u32string_view units() const { return units_; }

  // The first place at or after the byte `from` where the text stands: the whole characters
  // its units come from. A match begins at a character's first byte and ends after a
  // character's last, however many bytes the folding changed. A text folded otherwise than
  // the needle is refused (std::invalid_argument).
  std::optional<ByteRange> find(const FoldedText& haystack, std::size_t from = 0) const;
  std::optional<ByteRange> find(std::string_view haystack, std::size_t from = 0) const;
  // The last place that begins before the byte `before` (places may share bytes here, as
  // a search backward from a match finds the one just before it).
  std::optional<ByteRange> find_last(const FoldedText& haystack, std::size_t before) const;
  // Every place, one after the other, none sharing a byte with another.
  std::vector<ByteRange> find_all(const FoldedText& haystack) const;
  std::vector<ByteRange> find_all(std::string_view haystack) const;

 private:
  FoldedNeedle(std::u32string units, Folding folding)
      : units_(std::move(units)), folding_(folding) {}

  std::u32string units_;
  Folding folding_;
};

}  // namespace tavrin
