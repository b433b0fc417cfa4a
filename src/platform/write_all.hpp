#pragma once

#include <cstdint>
#include <string_view>

namespace tavrin {

// Writes every byte to the file, again after a signal or a short write: at the file's position,
// or from offset on (pwrite). False when a write fails, errno saying why (EIO for a write that
// took nothing). Safe in a signal handler.
bool write_all(int fd, std::string_view bytes);
bool write_all_at(int fd, std::string_view bytes, std::int64_t offset);

}  // namespace tavrin
