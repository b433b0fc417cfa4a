#include "platform/file_copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/directory.hpp"
#include "platform/file_names.hpp"
#include "platform/replace_file.hpp"
#include "platform/write_all.hpp"

namespace tavrin {

namespace {

// Every byte of from, from its start, into to.
bool copy_bytes(int from, int to, int& error, bool& read_failed) {
  char buffer[64 * 1024];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      read_failed = true;
      return false;
    }
    if (n == 0) return true;
    if (!write_all(to, std::string_view(buffer, static_cast<std::size_t>(n)))) {
      error = errno;
      return false;
    }
    at += n;
  }
}

}  // namespace

bool copy_to_file(int from_fd, const std::string& path, FileFailure& failure) {
  const std::string resolved = find_existing(path).value_or(path);
  const std::string name(last_component(resolved));
  std::optional<OpenDirectory> dir = OpenDirectory::open(directory_part(resolved), failure);
  if (!dir) return false;
  const std::string shown = dir->path_of(name);
  int error = 0;
  bool read_failed = false;

  struct stat old;
  const bool exists = ::fstatat(dir->fd(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISLNK(old.st_mode)) {
    // A link the user made: the file it names takes the copy, as a copy through it would.
    const int fd = dir->open_entry(name, O_WRONLY | O_CREAT | O_TRUNC, 0666, failure);
    if (fd < 0) return false;
    const bool copied = copy_bytes(from_fd, fd, error, read_failed);
    if (::close(fd) != 0 && copied) error = errno;
    if (copied && error == 0) return true;
    failure = {shown, error,
               read_failed ? "the file to copy could not be read" : "the copy was cut short"};
    return false;
  }

  // A failure leaves the file it was to replace as it was.
  return replace_file(
      *dir, name, 0666,
      [&](int fd, FileFailure& why) {
        if (copy_bytes(from_fd, fd, error, read_failed)) return true;
        why = {{}, error, read_failed ? "the file to copy could not be read" : ""};
        return false;
      },
      failure);
}

}  // namespace tavrin
