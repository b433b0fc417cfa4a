#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavrin {

// Writes every byte to the file, again after a signal or a short write, and on a file left
// non-blocking (a child may leave the terminal so: the flag belongs to the open file, which it
// shares) once it takes bytes again. Safe in a signal handler.
// At the file's position: false when a write failed, errno saying why (ENOSPC for a write
// that took nothing).
bool write_all(int fd, std::string_view bytes);
// From offset on (pwrite): how many bytes went out, fewer than all when a write failed, errno
// then saying why.
std::size_t write_all_at(int fd, std::string_view bytes, std::int64_t offset);

}  // namespace tavrin
