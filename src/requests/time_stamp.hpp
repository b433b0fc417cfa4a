#pragma once

#include <string>
#include <string_view>

#include "platform/clock.hpp"

namespace tavrin {

// The line that closes every upload script: "Mar 14, 1995 (Tue) 21:05   HANDLE" right-aligned
// in 74 columns, and its newline.
std::string time_stamp_line(const LocalDateTime& now, std::string_view handle);

}  // namespace tavrin
