#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/config.hpp"
#include "common/names.hpp"
#include "common/run_logs.hpp"
#include "console/console_port.hpp"
#include "console/text_screen.hpp"
#include "index/article_index.hpp"
#include "platform/dos_text.hpp"

namespace tavrin {

// Opens the log by its file name; fatal error 1, naming the log's path and the system's error,
// when it cannot be opened, or the reason when it is not a regular file.
DosTextReader open_capture_log(const DerivedNames& names);

// The message while several logs are read: how many of those named are read so far, in the
// middle of the row where the message of one log stands.
void draw_logs_loading_message(TextScreen& screen, std::uint8_t tab_width, int read, int logs);

// Where the reading of the logs says how far it has got: nowhere for the export.
struct LoadingDisplay {
  TextScreen& screen;
  ConsolePort& console;
  std::uint8_t tab_width;
};

// What reading the logs gave, in the order they were named: each log's own index (its
// handles not looked up yet), and the log as the run holds it.
struct LoadedLogs {
  std::vector<ArticleIndex> indexes;
  std::vector<RunLog> logs;
  // The reader of a single log, which stays open for the run as it always did.
  std::optional<DosTextReader> kept_reader;
};

// Reads every log, the first opened already: one log as the run always read it, several on as
// many threads as the machine has cores for them. Each log's SIG header lines go to the SIG
// list file (where given) in the order of the logs. A log that cannot be opened or read ends
// the run with fatal error 1: the first of them in the order named, whose place `failed` is
// set to before the error is thrown. A stop signal ends it too.
LoadedLogs read_logs(DosTextReader first, const std::vector<DerivedNames>& names,
                     const Config& config, DosTextWriter* sig_list, const LoadingDisplay* display,
                     int& failed);

// The notice that stands once the list is first drawn when a log held more records than one
// log's list takes: empty when none did.
std::string cut_logs_notice(const std::vector<ArticleIndex>& indexes,
                            const std::vector<RunLog>& logs);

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
