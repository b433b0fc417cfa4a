#include "platform/file_copy.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

#include "platform/directory.hpp"
#include "platform/file_names.hpp"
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

std::string hidden_name(const std::string& name) {
  unsigned char random[4] = {};
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != sizeof random) {
    const auto pid = static_cast<unsigned>(::getpid());
    for (std::size_t i = 0; i < sizeof random; ++i)
      random[i] = static_cast<unsigned char>(pid >> (8 * i));
  }
  std::string out = "." + name + ".";
  static constexpr char kHex[] = "0123456789abcdef";
  for (unsigned char b : random) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// What writes the new bytes into the file open for writing: false, with the system's error,
// when that fails; read_failed when what was to be written could not be read.
using Fill = std::function<bool(int fd, int& error, bool& read_failed)>;

// The new file under its hidden name given the name, keeping what stands under the name:
// false with EEXIST when something does by then. A file system that cannot refuse to replace
// in a rename is asked with a hard link, and where it has none, the rename replaces.
bool rename_keeping(int dir, const char* from, const char* to) {
  if (::renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::linkat(dir, from, dir, to, 0) == 0) {
    ::unlinkat(dir, from, 0);
    return true;
  }
  if (errno == EEXIST) return false;
  struct stat there;
  if (::fstatat(dir, to, &there, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(dir, from, dir, to) == 0;
}

// Writes the file name in dir anew: beside it under a hidden name, synced and renamed over it,
// or in place through a link that no one else can have planted. With keep, a file that stands
// under the name (or comes there meanwhile) is left alone: existed.
WholeWrite replace_entry(const OpenDirectory& dir, const std::string& name, const Fill& fill,
                         Existing existing, FileFailure& failure) {
  const std::string shown = dir.path_of(name);
  int error = 0;
  bool read_failed = false;
  const auto failed = [&](std::string_view reason) {
    failure = {shown, error,
               read_failed ? "the file to copy could not be read" : std::string(reason)};
    return WholeWrite::failed;
  };

  struct stat old;
  const bool exists = ::fstatat(dir.fd(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && existing == Existing::keep) return WholeWrite::existed;
  if (exists && S_ISLNK(old.st_mode)) {
    // A link the user made: the file it names takes the bytes, as a copy through it would.
    const int fd = dir.open_entry(name, O_WRONLY | O_CREAT | O_TRUNC, 0666, failure);
    if (fd < 0) return WholeWrite::failed;
    const bool filled = fill(fd, error, read_failed);
    if (::close(fd) != 0 && filled) error = errno;
    if (filled && error == 0) return WholeWrite::written;
    return failed("the copy was cut short");
  }

  const std::string temporary = hidden_name(name);
  const int fd = ::openat(dir.fd(), temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    failure = {dir.path_of(temporary), errno, {}};
    return WholeWrite::failed;
  }
  // A file made again keeps the permissions the user gave the one before.
  if (exists && S_ISREG(old.st_mode) && old.st_uid == ::geteuid()) {
    ::fchmod(fd, old.st_mode & 07777);
  }
  bool ok = fill(fd, error, read_failed);
  if (ok && ::fsync(fd) != 0) {
    error = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  bool came_meanwhile = false;
  if (ok) {
    const bool renamed = existing == Existing::keep
                             ? rename_keeping(dir.fd(), temporary.c_str(), name.c_str())
                             : ::renameat(dir.fd(), temporary.c_str(), dir.fd(), name.c_str()) == 0;
    if (!renamed) {
      error = errno;
      came_meanwhile = existing == Existing::keep && error == EEXIST;
      ok = false;
    }
  }
  if (!ok) {
    ::unlinkat(dir.fd(), temporary.c_str(), 0);
    // The file it was to replace is as it was.
    if (came_meanwhile) return WholeWrite::existed;
    return failed("");
  }
  // The new name is to last as well as the bytes.
  ::fsync(dir.fd());
  return WholeWrite::written;
}

}  // namespace

bool copy_to_file(int from_fd, const std::string& path, FileFailure& failure) {
  const std::string resolved = find_existing(path).value_or(path);
  std::optional<OpenDirectory> dir = OpenDirectory::open(directory_part(resolved), failure);
  if (!dir) return false;
  const Fill copy = [from_fd](int fd, int& error, bool& read_failed) {
    return copy_bytes(from_fd, fd, error, read_failed);
  };
  return replace_entry(*dir, std::string(last_component(resolved)), copy, Existing::replace,
                       failure) == WholeWrite::written;
}

WholeWrite write_file_whole(const std::string& path, std::string_view bytes, Existing existing,
                            FileFailure& failure) {
  const std::string name(last_component(path));
  if (name.empty() || name == "." || name == "..") {
    failure = {path, EISDIR, {}};
    return WholeWrite::failed;
  }
  std::optional<OpenDirectory> dir = OpenDirectory::open(directory_part(path), failure);
  if (!dir) return WholeWrite::failed;
  const Fill write = [bytes](int fd, int& error, bool&) {
    if (write_all(fd, bytes)) return true;
    error = errno;
    return false;
  };
  return replace_entry(*dir, name, write, existing, failure);
}

}  // namespace tavrin
