#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/directory.hpp"
#include "platform/file_failure.hpp"

namespace tavrin {

// What the state files (the read marks, the prompts' history) share: lines of fields, the
// Shift-JIS bytes as they stand but for a byte below 0x20, 0x7F, a backslash, and a # that
// would begin the line, each written \xHH.

// The field in its written form after out; starts_line: it is the line's first field.
void append_state_field(std::string& out, std::string_view field, bool starts_line);
// A field's bytes back from their written form; nothing for a backslash that does not begin
// \xHH, or a byte that would have been written so.
std::optional<std::string> state_field(std::string_view field);

// Every byte of an open file after bytes, at most largest of them: false, the error or the
// reason in the failure, when it cannot be read or is larger.
bool read_state_bytes(int fd, std::string& bytes, off_t largest, FileFailure& failure);

// Why a state directory is not to be written in, null when it may be: anyone who may rename
// its entries could put a file of theirs under a state file's name, or take a lock file away
// while it is held.
const char* state_directory_refusal(const OpenDirectory& directory);

}  // namespace tavrin
