#pragma once

#include <string>
#include <string_view>

#include "text/fold.hpp"

// The search's folding done with ICU's compatibility normal form over the whole text, at run
// time: what the tables must give, and what the benchmark measures them against.
namespace tavrin::icu_fold {

// A Shift-JIS text folded, each unit with the bytes of the characters ICU made it from.
FoldedText fold_text(std::string_view sjis);
std::u32string fold_code_points(std::u32string_view text);
// What the C library's CP932 converter makes of one character (a byte, or lead << 8 | trail),
// 0 for none.
char32_t decode(std::uint16_t code);

}  // namespace tavrin::icu_fold
