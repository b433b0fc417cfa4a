#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// The SIG name of a SIG header line: of the at most 25 bytes from its third on, the double
// quotes at their start are passed over and kept, and the name ends before the next double
// quote or with those bytes. The SIG list screen cuts its entries' names by the same rule.
std::string sig_name_of(std::string_view sig_header_line);

inline constexpr std::size_t kSigNameWindow = 25;

}  // namespace tavrin
