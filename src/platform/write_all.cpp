/*
 * Both functions share one loop that keeps a count of bytes written and retries until the text is
 * out or a write really fails; empty input succeeds without a system call.
 */
#include "platform/write_all.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace tavrin {

namespace {

std::size_t write_loop(int fd, std::string_view bytes, std::int64_t offset, bool positioned) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::string_view rest = bytes.substr(done);
    // With offset 100 and ten bytes, a first write of 4 is followed by one of 6 bytes at 104.
    const ssize_t put = positioned
                            ? ::pwrite(fd, rest.data(), rest.size(),
                                       static_cast<off_t>(offset + static_cast<std::int64_t>(done)))
                            : ::write(fd, rest.data(), rest.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // poll's result is not looked at, since the next write reports any error itself.
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    if (put == 0) errno = ENOSPC;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  return done;
}

}  // namespace

bool write_all(int fd, std::string_view bytes) {
  return write_loop(fd, bytes, 0, false) == bytes.size();
}

std::size_t write_all_at(int fd, std::string_view bytes, std::int64_t offset) {
  return write_loop(fd, bytes, offset, true);
}

}  // namespace tavrin
