/*
 * Formats the closing time stamp in two steps: the fields first, then the whole text fitted to its
 * fixed width.
 */
#include "requests/time_stamp.hpp"

#include <array>

#include "requests/printf_text.hpp"

namespace tavrin {

namespace {

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// An index out of range gives "", which "%3.3s" pads to three blanks, so the columns hold.
template <std::size_t N>
const char* name_of(const std::array<const char*, N>& names, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < N ? names[static_cast<std::size_t>(i)] : "";
}

}  // namespace

std::string time_stamp_line(const LocalDateTime& now, std::string_view handle) {
  const std::string handle_text(handle);
  const std::string text = printf_text(
      "%3.3s %2.2i, %4.4i (%3.3s) %2.2i:%2.2i   %s", name_of(kMonths, now.month - 1), now.day,
      now.year, name_of(kWeekdays, now.weekday), now.hour, now.minute, handle_text.c_str());
  // A text of 33 bytes, such as one with a six-letter handle, gets 41 blanks before it; one longer
  // than 74 loses its end.
  return printf_text("%74.74s\n", text.c_str());
}

}  // namespace tavrin
