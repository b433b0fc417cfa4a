#pragma once

#include <chrono>
#include <cstdint>

#include "common/names.hpp"
#include "console/console_port.hpp"
#include "console/text_screen.hpp"
#include "platform/dos_text.hpp"

namespace tavrin {

// Opens the log by its file name; fatal error 1, naming the log's path and the system's error,
// when it cannot be opened, or the reason when it is not a regular file.
DosTextReader open_capture_log(const DerivedNames& names);

// The message that stands while the log is read, in the middle of the screen; with a
// percentage from 0 to 99 it ends with that instead of its closing " == ", in the same cells.
void draw_loading_message(TextScreen& screen, std::uint8_t tab_width, int percent = -1);

// Shows how far the reading has got while a log takes long to read (a cold disk, a network
// file system, a huge log): from half a second on, a few times a second. A log read faster
// never sees it, and neither does one whose size is unknown (a FIFO).
class LoadingProgress {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kQuiet = std::chrono::milliseconds(500);
  static constexpr Clock::duration kInterval = std::chrono::milliseconds(250);

  LoadingProgress(TextScreen& screen, ConsolePort& console, std::uint8_t tab_width,
                  std::int64_t log_size, Clock::time_point start)
      : screen_(screen),
        console_(console),
        tab_width_(tab_width),
        log_size_(log_size),
        next_draw_(start + kQuiet) {}

  // The parser's progress callback: looks at the clock, at most once per block read.
  void operator()(std::int64_t position) { update(position, Clock::now()); }
  void update(std::int64_t position, Clock::time_point now);

 private:
  TextScreen& screen_;
  ConsolePort& console_;
  std::uint8_t tab_width_;
  std::int64_t log_size_;
  Clock::time_point next_draw_;
  int shown_ = -1;
};

}  // namespace tavrin
