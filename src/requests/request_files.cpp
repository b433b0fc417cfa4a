#include "requests/request_files.hpp"

#include "platform/fatal_error.hpp"

namespace tavrin {

namespace {

// The lock of the request file, taken for one request: its append and the editor run that
// follows. While another run holds it (its editor has the file), the setup's wait says so
// until it is free; nothing comes back when the user gave up.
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

std::string_view first_line(std::string_view text) {
  return text.substr(0, text.find('\n'));
}

}  // namespace

std::optional<ChildRun> write_request(const WriterSetup& setup, const Request& request) {
  std::optional<RequestLock> lock = hold_request_file(setup, request.file);
  if (!lock) return std::nullopt;
  if (request.asks_before_repeating && request_file_holds_line(*lock, first_line(request.text))) {
    lock->release();
    if (!setup.ask_again || !setup.ask_again()) return std::nullopt;
    lock = hold_request_file(setup, request.file);
    if (!lock) return std::nullopt;
  }
  std::string text = request.text;
  if (request.before_append) request.before_append(text);
  AppendedBytes appended;
  std::int64_t first = 0;
  const auto append = [&] {
    FileFailure failure;
    const std::optional<std::int64_t> line =
        append_to_request_file(*lock, text, failure, &appended);
    if (!line) fatal_error(kFatalFileNotOpened, failure);
    first = *line;
    // Without an editor the request is done: a notice's time is no reason to keep another
    // run waiting.
    if (!request.edit) lock->release();
  };
  if (request.written_notice && setup.show_written) {
    setup.show_written(lock->file_name(), append);
  } else {
    append();
  }
  ChildRun run;
  if (!request.edit) return run;
  run = request.edit(lock->file_path(), first);
  // Checked while the lock is still held: nothing else can have written after the bytes.
  if (start_error(run.outcome) == 0 && appended.start >= 0 &&
      appended_bytes_last(*lock, appended)) {
    run.unchanged = UnchangedAppend{request.file, appended};
  }
  return run;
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
