/*
 * Takes the lock of a request file, at once or after a wait, and appends text under it, with file
 * failures going to fatal_error.
 */
#include "requests/request_files.hpp"

#include "platform/fatal_error.hpp"

namespace tavrin {

std::optional<RequestLock> hold_request_file(const WriterSetup& setup, const std::string& path) {
  FileFailure failure;
  std::optional<RequestLock> lock = RequestLock::open(path, failure);
  if (!lock) fatal_error(kFatalFileNotOpened, failure);
  // Tells a lock held elsewhere, which is worth another try, from a failed attempt, which is
  // fatal.
  const auto taken = [&] {
    const RequestLock::Taken now = lock->try_take(failure);
    if (now == RequestLock::Taken::failed) fatal_error(kFatalFileNotOpened, failure);
    return now == RequestLock::Taken::yes;
  };
  if (taken()) return lock;
  // With no wait set, a busy lock gives up at once. A true result is trusted to mean that taken
  // succeeded, as the lock is not tried again.
  if (!setup.wait_while_edited || !setup.wait_while_edited(lock->file_name(), taken)) {
    return std::nullopt;
  }
  return lock;
}

std::int64_t append_request(const RequestLock& lock, std::string_view text) {
  FileFailure failure;
  const std::optional<std::int64_t> first_line = append_to_request_file(lock, text, failure);
  if (!first_line) fatal_error(kFatalFileNotOpened, failure);
  return *first_line;
}

}  // namespace tavrin
