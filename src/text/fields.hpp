#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin {

// printf's "%-W.Ws" on bytes: cut to width bytes and filled with blanks after.
std::string field_left(std::string_view text, std::size_t width);
// printf's "%W.Ws" on bytes: cut to width bytes and filled with blanks before.
std::string field_right(std::string_view text, std::size_t width);

}  // namespace tavrin
