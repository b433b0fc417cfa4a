/*
 * Takes the current time and splits it into local calendar fields, or returns the struct's 1970
 * defaults when conversion fails.
 */
#include "platform/clock.hpp"

#include <ctime>

namespace tavrin {

LocalDateTime read_local_clock() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) return {};
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_wday,        local.tm_hour,    local.tm_min};
}

}  // namespace tavrin
