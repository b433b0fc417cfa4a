#pragma once

namespace tavrin {

// The local date and time to the minute, as the old system's date and time services gave it.
struct LocalDateTime {
  int year = 1970;
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int weekday = 4;  // 0 = Sunday
  int hour = 0;
  int minute = 0;
};

LocalDateTime read_local_clock();

}  // namespace tavrin
