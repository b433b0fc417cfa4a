#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string_view>

#include "platform/directory.hpp"
#include "platform/file_failure.hpp"

namespace tavrin {

// Writes the new file's bytes to the descriptor; false, with the error (and a reason where
// the error does not say it all) in the failure, when it could not.
using FileFiller = std::function<bool(int fd, FileFailure& failure)>;

// Replaces the file under a name in a directory in one step: fill writes the new bytes into
// a temporary file beside it (a hidden name, made exclusively, never through a link), which
// is flushed to the disk and renamed over the name; the directory is flushed after. Whoever
// opens the name finds the old file whole or the new one whole. On a failure (a full disk)
// the temporary file goes and the old file stays as it was; the failure names the file that
// was to be replaced. The new file keeps the permissions of the one it replaces when the user
// owns that, else it gets mode (before the umask).
bool replace_file(const OpenDirectory& directory, std::string_view name, mode_t mode,
                  const FileFiller& fill, FileFailure& failure);

// Makes the directory that path names and those above it that are missing, each with mode
// (before the umask), and opens it.
std::optional<OpenDirectory> make_directories(std::string_view path, mode_t mode,
                                              FileFailure& failure);

}  // namespace tavrin
