#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tavrin {

enum class SearchDirection { forward, backward };

// Where a text stands in another, both Shift-JIS: a place counts only at the start of a
// character (never the second byte of a double-byte character), characters compare whole,
// and ASCII letters ignore case (full-width letters do not).
// The first place at or after `from`.
std::optional<std::size_t> find_text(std::string_view haystack, std::string_view needle,
                                     std::size_t from = 0);
// The last place at or after `from` and before `before`, if any.
std::optional<std::size_t> find_last_text(std::string_view haystack, std::string_view needle,
                                          std::size_t from = 0,
                                          std::size_t before = std::string_view::npos);
// Every place the text stands in a line, one after the other without overlapping.
std::vector<std::size_t> every_match(std::string_view haystack, std::string_view needle);

}  // namespace tavrin
