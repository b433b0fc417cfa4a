#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/append_file.hpp"
#include "requests/writer_setup.hpp"

namespace tavrin {

// The lock of the upload script file or the transfer request list, taken for one request: its
// append and the editor run that follows. While another run holds it (its editor has the
// file), the setup's wait says so until it is free; nothing comes back when the user gave up.
// fatal_error(3) when the lock file cannot be opened.
std::optional<RequestLock> hold_request_file(const WriterSetup& setup, const std::string& path);

// Appends text under the lock and returns the line it begins on, and where its bytes went
// when appended is given; fatal_error(3), saying what the file holds, when it cannot be
// written.
std::int64_t append_request(const RequestLock& lock, std::string_view text,
                            AppendedBytes* appended = nullptr);

// The editor of a request has ended: the append, when it ran and the bytes are still the
// file's last bytes unchanged (checked while the lock is still held).
void note_unchanged(ChildRun& run, const RequestLock& lock, const std::string& path,
                    const AppendedBytes& appended);

// What came of taking an unchanged append back.
struct TakeBackResult {
  TakenBack taken = TakenBack::changed;
  FileFailure failure;    // when failed
  bool gave_up = false;   // the user gave up waiting while another run's editor had the file
  std::string file_name;  // the request file's, as its directory holds it
};

// Takes the bytes back under the file's lock, only if the file still ends with them as they
// were written; anything else leaves the file alone.
TakeBackResult take_back_unchanged(const WriterSetup& setup, const UnchangedAppend& append);

}  // namespace tavrin
