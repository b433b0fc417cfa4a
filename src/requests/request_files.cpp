#include "requests/request_files.hpp"

#include "platform/fatal_error.hpp"

namespace tavrin {

std::optional<RequestLock> hold_request_file(const WriterSetup& setup, const std::string& path) {
  FileFailure failure;
  std::optional<RequestLock> lock = RequestLock::open(path, failure);
  if (!lock) fatal_error(kFatalFileNotOpened, failure);
  const auto taken = [&] {
    const RequestLock::Taken now = lock->try_take(failure);
    if (now == RequestLock::Taken::failed) fatal_error(kFatalFileNotOpened, failure);
    return now == RequestLock::Taken::yes;
  };
  if (taken()) return lock;
  if (!setup.wait_while_edited || !setup.wait_while_edited(lock->file_name(), taken)) {
    return std::nullopt;
  }
  return lock;
}

std::int64_t append_request(const RequestLock& lock, std::string_view text,
                            AppendedBytes* appended) {
  FileFailure failure;
  const std::optional<std::int64_t> first_line =
      append_to_request_file(lock, text, failure, appended);
  if (!first_line) fatal_error(kFatalFileNotOpened, failure);
  return *first_line;
}

void note_unchanged(ChildRun& run, const RequestLock& lock, const std::string& path,
                    const AppendedBytes& appended) {
  if (start_error(run.outcome) != 0 || appended.start < 0) return;
  if (appended_bytes_last(lock, appended)) run.unchanged = UnchangedAppend{path, appended};
}

TakeBackResult take_back_unchanged(const WriterSetup& setup, const UnchangedAppend& append) {
  TakeBackResult result;
  std::optional<RequestLock> lock = hold_request_file(setup, append.path);
  if (!lock) {
    result.gave_up = true;
    return result;
  }
  result.file_name = lock->file_name();
  result.taken = take_back_appended(*lock, append.bytes, result.failure);
  return result;
}

}  // namespace tavrin
