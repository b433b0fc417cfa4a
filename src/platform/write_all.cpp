#include "platform/write_all.hpp"

#include <unistd.h>

#include <cerrno>

namespace tavrin {

namespace {

bool write_loop(int fd, std::string_view bytes, std::int64_t offset, bool positioned) {
  while (!bytes.empty()) {
    const ssize_t put = positioned
                            ? ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset))
                            : ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = EIO;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
    offset += put;
  }
  return true;
}

}  // namespace

bool write_all(int fd, std::string_view bytes) {
  return write_loop(fd, bytes, 0, false);
}

bool write_all_at(int fd, std::string_view bytes, std::int64_t offset) {
  return write_loop(fd, bytes, offset, true);
}

}  // namespace tavrin
