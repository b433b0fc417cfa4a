#include "shell/loading.hpp"

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "console/colours.hpp"
#include "index/log_parser.hpp"
#include "platform/fatal_error.hpp"
#include "platform/file_names.hpp"
#include "platform/signals.hpp"
#include "shell/messages.hpp"
#include "text/sjis.hpp"

namespace tavrin {

namespace {

// The percentage stands where the message's closing " == " stood.
constexpr std::size_t kPercentCells = 4;

// The log by its file name, or what failed: a log that cannot be opened, or is no regular
// file (a FIFO or a device would keep the loading message up for ever, and the viewer reads
// each article again from its place in the log).
std::optional<DosTextReader> open_log(const DerivedNames& names, FileFailure& failure) {
  int error = 0;
  std::optional<DosTextReader> log = DosTextReader::open(names.log_file_name, &error);
  if (!log) {
    failure = FileFailure{names.log_argument, error, {}};
  } else if (log->file_size() < 0) {
    failure =
        FileFailure{names.log_argument, 0, "not a regular file, in which the viewer could go back"};
    log.reset();
  }
  return log;
}

// The cores the process may run on: the threads that read several logs at once.
int usable_cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
  return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

// One log read in full: its index, its SIG header lines and the log as the run holds it.
struct LogReading {
  ArticleIndex index;
  std::string sig_lines;
  RunLog log;
  std::optional<FileFailure> failure;  // it could not be opened or read
  std::exception_ptr error;            // the reading ended otherwise (a stop signal)
  bool done = false;
};

void read_one_log(std::optional<DosTextReader> opened, const DerivedNames& names,
                  const Config& config, LogReading& out) {
  FileFailure failure;
  if (!opened) opened = open_log(names, failure);
  if (!opened) {
    out.failure = failure;
    return;
  }
  // Logs read at once on several cores are read rather than mapped: every mapping changes the
  // process's page tables, which each core that runs one of its threads then waits for (a
  // year of logs took twice as long mapped as read).
  opened->use_windows(0);
  parse_capture_log(*opened,
                    ParseSettings{nullptr, {}, config.teleg, &out.sig_lines, config.max_records},
                    out.index);
  if (opened->read_failed()) {
    out.failure = opened->failure();
    out.failure->path = names.log_argument;
    return;
  }
  // The records moved into a block of their size here, on the reading thread: the room
  // reserved for the most a log yields is then taken again by this thread's next log rather
  // than held for the whole run by each of a year of logs.
  out.index.records.shrink_to_fit();
  out.log = run_log_of(config, names, *opened);
  out.log.sig_lines =
      static_cast<int>(std::count(out.sig_lines.begin(), out.sig_lines.end(), '\n'));
}

// Several logs, each read by whichever thread is free, in the order named; the caller's thread
// writes their SIG header lines as the logs before them are done, shows how many are read, and
// stops the reading when a log fails or a stop signal comes.
LoadedLogs read_several_logs(DosTextReader first, const std::vector<DerivedNames>& names,
                             const Config& config, DosTextWriter* sig_list,
                             const LoadingDisplay* display, int& failed) {
  const int count = static_cast<int>(names.size());
  std::vector<LogReading> readings(names.size());
  std::optional<DosTextReader> first_log(std::move(first));
  std::mutex mutex;
  std::condition_variable changed;
  int next = 0;
  bool stopping = false;

  const auto work = [&] {
    for (;;) {
      int log;
      std::optional<DosTextReader> opened;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping || next >= count) return;
        log = next++;
        if (log == 0) opened = std::move(first_log);
      }
      LogReading& reading = readings[static_cast<std::size_t>(log)];
      try {
        read_one_log(std::move(opened), names[static_cast<std::size_t>(log)], config, reading);
      } catch (...) {
        reading.error = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(mutex);
      reading.done = true;
      if (reading.failure || reading.error) stopping = true;
      changed.notify_all();
    }
  };
  std::vector<std::thread> threads;
  const int thread_count = std::min(usable_cores(), count);
  for (int i = 0; i < thread_count; ++i)
    threads.emplace_back(work);

  const LoadingProgress::Clock::time_point start = LoadingProgress::Clock::now();
  LoadingProgress::Clock::time_point next_draw = start + LoadingProgress::kQuiet;
  int shown = 0;
  int written = 0;  // the logs whose SIG header lines are in the file
  {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      int read = 0;
      for (const LogReading& reading : readings)
        read += reading.done ? 1 : 0;
      for (; written < count && readings[static_cast<std::size_t>(written)].done; ++written) {
        LogReading& reading = readings[static_cast<std::size_t>(written)];
        if (sig_list && !stopping) sig_list->write(reading.sig_lines);
        std::string().swap(reading.sig_lines);
      }
      if (stop_signal() != 0) stopping = true;
      const bool running = read < count && !(stopping && read == next);
      if (!running) break;
      const LoadingProgress::Clock::time_point now = LoadingProgress::Clock::now();
      if (display && read != shown && now >= next_draw) {
        shown = read;
        next_draw = now + LoadingProgress::kInterval;
        draw_logs_loading_message(display->screen, display->tab_width, read, count);
        display->console.present(display->screen);
      }
      changed.wait_for(lock, std::chrono::milliseconds(20));
    }
  }
  for (std::thread& thread : threads)
    thread.join();
#ifdef __GLIBC__
  // What the threads freed (their read buffers, the room their logs' records were read into)
  // stays resident in their heaps, below the records kept; it is given back before the list
  // is made beside the records.
  malloc_trim(0);
#endif

  check_stop();
  LoadedLogs loaded;
  for (int log = 0; log < count; ++log) {
    LogReading& reading = readings[static_cast<std::size_t>(log)];
    if (reading.error) {
      failed = log;
      std::rethrow_exception(reading.error);
    }
    if (reading.failure) {
      failed = log;
      fatal_error(kFatalLogNotOpened, *reading.failure);
    }
    loaded.indexes.push_back(std::move(reading.index));
    loaded.logs.push_back(std::move(reading.log));
  }
  return loaded;
}

}  // namespace

DosTextReader open_capture_log(const DerivedNames& names) {
  FileFailure failure;
  std::optional<DosTextReader> log = open_log(names, failure);
  if (!log) fatal_error(kFatalLogNotOpened, failure);
  return std::move(*log);
}

LoadedLogs read_logs(DosTextReader first, const std::vector<DerivedNames>& names,
                     const Config& config, DosTextWriter* sig_list, const LoadingDisplay* display,
                     int& failed) {
  failed = 0;
  if (names.size() > 1)
    return read_several_logs(std::move(first), names, config, sig_list, display, failed);
  LoadedLogs loaded;
  loaded.indexes.resize(1);
  ParseProgress progress;
  if (display) {
    progress = LoadingProgress(display->screen, display->console, display->tab_width,
                               first.file_size(), LoadingProgress::Clock::now());
  }
  parse_capture_log(first, ParseSettings{sig_list, {}, config.teleg, nullptr, config.max_records},
                    loaded.indexes[0], progress);
  // The room the records grew into, beyond those a long log held, is not kept for the run.
  loaded.indexes[0].records.shrink_to_fit();
  // A log that fails part of the way (a failing disk) would show a list that silently ends.
  if (first.read_failed()) {
    FileFailure failure = first.failure();
    failure.path = names[0].log_argument;
    fatal_error(kFatalLogNotOpened, failure);
  }
  loaded.logs.push_back(run_log_of(config, names[0], first));
  loaded.kept_reader = std::move(first);
  return loaded;
}

void draw_logs_loading_message(TextScreen& screen, std::uint8_t tab_width, int read, int logs) {
  const std::string total = std::to_string(logs);
  std::string done = std::to_string(read);
  done.insert(0, total.size() - std::min(done.size(), total.size()), ' ');
  const std::string text = std::string(messages::kLogsLoadingBefore) + done + "/" + total +
                           std::string(messages::kLogsLoadingAfter);
  const int width = static_cast<int>(std::min<std::size_t>(text.size(), kColumns));
  locate(screen, (kColumns - width) / 2, screen.rows / 2 - 1);
  screen.attr = colour::kLoading;
  put_text(screen, text, tab_width);
}

std::string cut_logs_notice(const std::vector<ArticleIndex>& indexes,
                            const std::vector<RunLog>& logs) {
  int cut = 0;
  int first = -1;
  for (std::size_t log = 0; log < indexes.size(); ++log) {
    if (!indexes[log].cut) continue;
    if (first < 0) first = static_cast<int>(log);
    ++cut;
  }
  if (cut == 0) return {};
  std::string notice(last_component(logs[static_cast<std::size_t>(first)].names.log_display_name));
  if (cut > 1) {
    notice += messages::kCutLogsBefore;
    notice += std::to_string(cut);
    notice += messages::kCutLogsAfter;
  }
  notice += messages::kCutNoticeBefore;
  notice += std::to_string(indexes[static_cast<std::size_t>(first)].limit);
  notice += messages::kCutNoticeAfter;
  return std::string(cut_sjis(notice, kColumns));
}

void draw_loading_message(TextScreen& screen, std::uint8_t tab_width, int percent) {
  locate(screen, 26, screen.rows / 2 - 1);
  screen.attr = colour::kLoading;
  if (percent < 0) {
    put_text(screen, messages::kLoadingMessage, tab_width);
    return;
  }
  std::string text(
      messages::kLoadingMessage.substr(0, messages::kLoadingMessage.size() - kPercentCells));
  char digits[kPercentCells + 1];
  std::snprintf(digits, sizeof digits, "%3d%%", std::clamp(percent, 0, 99));
  text += digits;
  put_text(screen, text, tab_width);
}

void LoadingProgress::update(std::int64_t position, Clock::time_point now) {
  if (log_size_ <= 0 || now < next_draw_) return;
  next_draw_ = now + kInterval;
  const int percent = static_cast<int>(std::min<std::int64_t>(position * 100 / log_size_, 99));
  if (percent == shown_) return;
  shown_ = percent;
  draw_loading_message(screen_, tab_width_, percent);
  console_.present(screen_);
}

}  // namespace tavrin
