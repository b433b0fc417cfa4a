/*
 * Records how each log looked when it was read, notices when its file no longer matches, and hands
 * out readers for the logs' text. run_log_of takes the snapshot of identity, size, last bytes and
 * modification time that log_changed later compares with the disk. RunLogs reopens a log by its
 * absolute path when no reader for it is held, and accepts the file only if its identity equals
 * the snapshot's.
 */
#include "common/run_logs.hpp"

#include <algorithm>

#include "platform/fatal_error.hpp"

namespace tavrin {

namespace {

constexpr std::size_t kTailBytes = 64;

}  // namespace

RunLog run_log_of(const Config& config, DerivedNames names, DosTextReader& reader) {
  RunLog log;
  log.paths = make_run_paths(config, names);
  log.absolute_path = make_log_path(names.start_directory, reader.path());
  log.identity = reader.identity();
  log.size = std::max<std::int64_t>(reader.file_size(), 0);
  // A log of 1000 bytes keeps the 64 from 936 on; one of 40 bytes keeps all 40 from 0, as the
  // start is never negative.
  log.tail_at = std::max<std::int64_t>(log.size - static_cast<std::int64_t>(kTailBytes), 0);
  if (!reader.read_at(log.tail_at, static_cast<std::size_t>(log.size - log.tail_at), log.tail)) {
    log.tail.clear();
  }
  if (const std::optional<FileState> state = file_state(log.absolute_path)) {
    log.modified_ns = state->modified_ns;
  }
  // Moved last, because the paths above are built from names.
  log.names = std::move(names);
  return log;
}

bool log_changed(RunLog& log) {
  const std::optional<FileState> now = file_state(log.absolute_path);
  if (!now) return false;
  // The fields stay untouched on true, so the next call reports the change again until the
  // snapshot is replaced.
  if (now->identity != log.identity || now->size < log.size) return true;
  if (now->modified_ns != log.modified_ns) {
    const std::optional<std::string> tail =
        file_bytes_at(log.absolute_path, log.tail_at, log.tail.size());
    if (tail && *tail != log.tail) return true;
    log.modified_ns = now->modified_ns;
  }
  log.size = now->size;
  return false;
}

DosTextReader& RunLogs::reader(int log) {
  // A running count stands in for time: the reader with the smallest last_use is the one unused
  // longest.
  ++uses_;
  for (OpenReader& open : open_) {
    if (open.log == log) {
      open.last_use = uses_;
      return open.reader;
    }
  }
  const RunLog& wanted = (*this)[log];
  int error = 0;
  std::optional<DosTextReader> reader = DosTextReader::open(wanted.absolute_path, &error);
  if (!reader) {
    fatal_error(kFatalArticleNotFound, FileFailure{wanted.absolute_path, error, {}});
  }
  // A log renamed away and another put in its place would show the wrong bytes at every place.
  if (reader->identity() != wanted.identity) {
    fatal_error(kFatalArticleNotFound,
                FileFailure{wanted.absolute_path, 0, "is no longer the log that was read"});
  }
  keep_reader(log, std::move(*reader));
  return open_.back().reader;
}

void RunLogs::keep_reader(int log, DosTextReader reader) {
  // At most one reader is held per log, so a reader handed in replaces the one before.
  std::erase_if(open_, [log](const OpenReader& open) { return open.log == log; });
  if (open_.size() >= kOpenReaders) {
    open_.erase(std::min_element(
        open_.begin(), open_.end(),
        [](const OpenReader& a, const OpenReader& b) { return a.last_use < b.last_use; }));
  }
  // It must go to the end: reader() returns open_.back() right after this call.
  open_.push_back(OpenReader{log, std::move(reader), ++uses_});
}

int RunLogs::log_of_sig_line(int line) const {
  int first = 0;
  for (int log = 0; log < count(); ++log) {
    first += (*this)[log].sig_lines;
    if (line < first) return log;
  }
  return std::max(count() - 1, 0);
}

}  // namespace tavrin
