#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace tavrin::e2e {

// Stands for a time-stamp line in the expected text of an upload script file.
inline constexpr std::string_view kStampMark = "<time stamp>";

// The environment entry under which the program's clock reads as the test's gmtime.
inline constexpr std::string_view kUtcClock = "TZ=UTC0";

// The time-stamp line of a moment (UTC), without its newline: "Mar 14, 1995 (Tue) 21:05
// HANDLE" right-aligned in 74 columns.
std::string stamp_line(std::time_t moment, std::string_view handle);

// The file's bytes with every line that is the time stamp of a minute from `from` to `to`
// replaced by kStampMark; any other line, one of the shape of a stamp included, stays as it
// was, so that a comparison with the expected text shows it.
std::string with_stamps_marked(std::string_view bytes, std::string_view handle, std::time_t from,
                               std::time_t to);

}  // namespace tavrin::e2e
