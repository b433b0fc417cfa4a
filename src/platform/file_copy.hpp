#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/file_failure.hpp"

namespace tavrin {

// Copies the bytes of an open file (read from its start; the descriptor stays the caller's)
// into the file at path, replacing it whole: the copy is written beside it under a hidden
// name, synced and renamed over it, so that a failure leaves it as it was. A symbolic link
// under the name is followed only where no one else can have planted it (the directory is
// not writable by others and the user owns the link), and so is each link after it; the
// file at the end of the links is then replaced in the same way, in its own directory, and
// the links stay. A directory, or a file the user may not write, is refused as a shell's ">"
// refuses it. False, with the failure, when anything fails; the failure names path.
bool copy_to_file(int from_fd, const std::string& path, FileFailure& failure);

// What becomes of a file that stands under the name: replaced, kept, or added to.
enum class Existing { replace, keep, append };

// What came of writing a file whole.
enum class WholeWrite { written, existed, failed };

// Writes bytes into the file at path (the name as given, no other case looked for) in the way
// copy_to_file copies: whole or not at all, a link followed only where no one else can have
// planted it. With Existing::keep nothing that stands under the name is replaced, nor what
// comes there while the file is written: existed, the file untouched. With Existing::append
// the bytes go after the end of a file that is there, all of them or none (what a failure
// cut short is taken off again). A file that is made gets mode (before the umask).
WholeWrite write_file_whole(const std::string& path, std::string_view bytes, Existing existing,
                            FileFailure& failure, mode_t mode = 0666);

}  // namespace tavrin
