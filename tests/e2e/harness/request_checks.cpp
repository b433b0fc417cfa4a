/*
 * Builds the time-stamp line of a given minute and replaces such lines in a file by a fixed mark,
 * so that a comparison does not depend on when the run took place. No date is parsed: each line is
 * compared with what stamp_line gives for the minutes of the range.
 */
#include "harness/request_checks.hpp"

#include <array>
#include <cstdio>

namespace tavrin::e2e {

std::string stamp_line(std::time_t moment, std::string_view handle) {
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                           "Thu", "Fri", "Sat"};
  std::tm t{};
  ::gmtime_r(&moment, &t);
  char text[64];
  std::snprintf(text, sizeof text, "%s %02d, %04d (%s) %02d:%02d   ",
                kMonths[static_cast<std::size_t>(t.tm_mon)], t.tm_mday, t.tm_year + 1900,
                kWeekdays[static_cast<std::size_t>(t.tm_wday)], t.tm_hour, t.tm_min);
  std::string line = text + std::string(handle);
  // Date and time with the blanks after them take 27 characters, so a handle of 6 makes 33 and
  // gets 41 blanks in front. The handle may have at most 47.
  return std::string(74 - line.size(), ' ') + line;
}

std::string with_stamps_marked(std::string_view bytes, std::string_view handle, std::time_t from,
                               std::time_t to) {
  std::string out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find("\r\n", at);
    end = end == std::string_view::npos ? bytes.size() : end + 2;
    std::string_view line = bytes.substr(at, end - at);
    at = end;
    bool stamp = false;
    if (line.ends_with("\r\n")) {
      const std::string_view text = line.substr(0, line.size() - 2);
      // The stamp has no seconds, so the search starts at the full minute: from 130 to 185 tries
      // 120 and 180.
      for (std::time_t minute = from - from % 60; minute <= to && !stamp; minute += 60)
        stamp = text == stamp_line(minute, handle);
    }
    if (stamp) {
      out += std::string(kStampMark) + "\r\n";
    } else {
      out += line;
    }
  }
  return out;
}

}  // namespace tavrin::e2e
