#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/config.hpp"
#include "common/names.hpp"
#include "common/run_paths.hpp"
#include "platform/dos_text.hpp"

namespace tavrin {

// One of the logs the run reads, as the screens and the writers need it once it is read.
struct RunLog {
  DerivedNames names;  // its file name, the name the banner shows, its base name
  RunPaths paths;      // the ID and request files of its base name, and the run's work files
  // The name it was found under, made absolute: the log as the editor and the user's commands
  // are given it.
  std::string absolute_path;
  // The file that was read, which the log opened again must still be.
  FileIdentity identity;
  // The most bytes it was seen to hold: the log found shorter was cut or written anew.
  std::int64_t size = 0;
  // The last bytes it held when it was read, and where they stood: a log appended to keeps
  // them, one written anew over its old length (a capture started again) most likely not.
  std::int64_t tail_at = 0;
  std::string tail;
  // When its bytes last changed, as last looked at: the tail is read again only after that.
  std::int64_t modified_ns = 0;
  // The SIG header lines it put into the SIG list file, which holds every log's in turn.
  int sig_lines = 0;
};

// The log read with reader under those names, its files named by the configuration.
RunLog run_log_of(const Config& config, DerivedNames names, DosTextReader& reader);

// Whether the log's name now finds another file than was read, a shorter one, or one whose
// tail differs: it was cut or written anew. A log that has grown (a capture going on) is
// known to be longer from then on. A log gone, or no longer a regular file, is no change
// here: reading its text says so.
bool log_changed(RunLog& log);

// The run's logs, in the order they were named, and their readers. A log's reader is opened
// again when one of its records is read and the run holds it no longer: only a few stay open,
// so that a year of logs takes neither a descriptor nor a buffer each.
class RunLogs {
 public:
  static constexpr std::size_t kOpenReaders = 8;

  RunLogs() = default;
  explicit RunLogs(std::vector<RunLog> logs) : logs_(std::move(logs)) {}

  int count() const { return static_cast<int>(logs_.size()); }
  const RunLog& operator[](int log) const { return logs_[static_cast<std::size_t>(log)]; }
  RunLog& operator[](int log) { return logs_[static_cast<std::size_t>(log)]; }

  // The log's reader, valid until the next call. fatal_error(2) when the log cannot be opened
  // again, or its name now leads to another file.
  DosTextReader& reader(int log);
  // Holds a reader that is open already (the one the log was read with).
  void keep_reader(int log, DosTextReader reader);

  // The log whose SIG header lines include the SIG list file's line (from 0); the last log
  // for a line beyond them all.
  int log_of_sig_line(int line) const;

 private:
  struct OpenReader {
    int log;
    DosTextReader reader;
    std::uint64_t last_use;
  };

  std::vector<RunLog> logs_;
  std::vector<OpenReader> open_;
  std::uint64_t uses_ = 0;
};

}  // namespace tavrin
