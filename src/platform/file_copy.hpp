#pragma once

#include <string>

#include "platform/file_failure.hpp"

namespace tavrin {

// Copies the bytes of an open file (read from its start; the descriptor stays the caller's)
// into the file at path, replacing it whole: the copy is written beside it under a hidden
// name, synced and renamed over it, so that a failure leaves it as it was. A symbolic link
// under the name is followed only where no one else can have planted it (the directory is
// not writable by others and the user owns the link); the copy then goes into the file it
// names, in place. False, with the failure, when anything fails.
bool copy_to_file(int from_fd, const std::string& path, FileFailure& failure);

}  // namespace tavrin
