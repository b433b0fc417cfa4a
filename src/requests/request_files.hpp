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

// Appends text under the lock and returns the line it begins on; fatal_error(3), saying what
// the file holds, when it cannot be written.
std::int64_t append_request(const RequestLock& lock, std::string_view text);

}  // namespace tavrin
