#pragma once

#include <string>

#include "platform/append_file.hpp"

namespace tavrin {

// The upload script file or the transfer request list, opened for appending; fatal_error(3),
// naming the file and the system's error, when it can be neither opened nor created.
AppendFile open_request_file(const std::string& path);

// Writes what was appended and closes the file; fatal_error(3), naming the file and the
// system's error, when the text could not be written, the file then being as it was before.
void close_request_file(AppendFile& file);

}  // namespace tavrin
