#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin {

// printf's "%-W.Ws" on Shift-JIS bytes: cut to width bytes and filled with blanks after. The
// cut never leaves half of a double-byte character: its first byte, which would join the byte
// after the field into a character, becomes a blank.
std::string field_left(std::string_view text, std::size_t width);
// printf's "%W.Ws" the same way: cut to width bytes and filled with blanks before.
std::string field_right(std::string_view text, std::size_t width);

}  // namespace tavrin
