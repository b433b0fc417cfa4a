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

bool names_no_file(std::string_view name) {
  return name.empty() || name == "." || name == "..";
}

// The file that a write under a name goes to: the name in its directory, or, where the name
// is the user's own link, the file at the end of its links.
struct Target {
  OpenDirectory directory;
  std::string name;
  bool exists = false;
  bool is_link = false;  // the name was a link: a write replaces the file it leads to
};

constexpr int kMaxLinks = 40;  // as the system allows before ELOOP

// Follows the links from name in directory, each one only where no one else can have planted
// it (as OpenDirectory::open_entry follows one), to the entry that is no link: the file a
// write through the link would reach, there or not.
std::optional<Target> end_of_links(Target at, FileFailure& failure) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat st;
    if (::fstatat(at.directory.fd(), at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) {
        failure = {at.directory.path_of(at.name), errno, {}};
        return std::nullopt;
      }
      at.exists = false;
      return at;
    }
    if (!S_ISLNK(st.st_mode)) {
      at.exists = true;
      return at;
    }
    if (at.directory.others_can_write()) {
      failure = {at.directory.path_of(at.name), 0,
                 "a symbolic link in a directory that others can write; not followed"};
      return std::nullopt;
    }
    if (st.st_uid != ::geteuid()) {
      failure = {at.directory.path_of(at.name), 0, "a symbolic link of another user; not followed"};
      return std::nullopt;
    }
    std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlinkat(at.directory.fd(), at.name.c_str(), to.data(), to.size());
    if (n < 0 || static_cast<std::size_t>(n) >= to.size()) {
      failure = {at.directory.path_of(at.name), n < 0 ? errno : ENAMETOOLONG, {}};
      return std::nullopt;
    }
    to.resize(static_cast<std::size_t>(n));
    if (!to.starts_with('/')) to = at.directory.prefix() + to;
    const std::string name(last_component(to));
    if (names_no_file(name)) {
      failure = {at.directory.path_of(at.name), EISDIR, {}};
      return std::nullopt;
    }
    std::optional<OpenDirectory> next = OpenDirectory::open(directory_part(to), failure);
    if (!next) return std::nullopt;
    at.directory = std::move(*next);
    at.name = name;
    at.is_link = true;
  }
  failure = {at.directory.path_of(at.name), ELOOP, {}};
  return std::nullopt;
}

// The target of a write to path, or the failure (which names path, the file asked for):
// a directory, or a file that the user may not write, refused as a shell's ">" refuses it.
std::optional<Target> target_of(const std::string& path, FileFailure& failure) {
  const std::string name(last_component(path));
  if (names_no_file(name)) {
    failure = {path, EISDIR, {}};
    return std::nullopt;
  }
  std::optional<OpenDirectory> dir = OpenDirectory::open(directory_part(path), failure);
  if (!dir) {
    failure.path = path;
    return std::nullopt;
  }
  struct stat st;
  Target target{std::move(*dir), name, false, false};
  if (::fstatat(target.directory.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return target;
  }
  target.exists = true;
  if (S_ISLNK(st.st_mode)) {
    // What the link leads to is looked at again on the way through it; a file that is there
    // is refused already here, before any question about replacing it.
    target.is_link = true;
    if (::fstatat(target.directory.fd(), name.c_str(), &st, 0) != 0) return target;
  }
  if (S_ISDIR(st.st_mode)) {
    failure = {path, EISDIR, {}};
    return std::nullopt;
  }
  if (::faccessat(target.directory.fd(), name.c_str(), W_OK, AT_EACCESS) != 0) {
    failure = {path, errno, {}};
    return std::nullopt;
  }
  return target;
}

// The same checks for the file at the end of a link.
std::optional<Target> through_link(Target link, const std::string& path, FileFailure& failure) {
  std::optional<Target> end = end_of_links(std::move(link), failure);
  if (!end) {
    if (failure.reason.empty()) failure.path = path;
    return std::nullopt;
  }
  if (!end->exists) return end;
  struct stat st;
  if (::fstatat(end->directory.fd(), end->name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) {
    failure = {path, EISDIR, {}};
    return std::nullopt;
  }
  if (::faccessat(end->directory.fd(), end->name.c_str(), W_OK, AT_EACCESS) != 0) {
    failure = {path, errno, {}};
    return std::nullopt;
  }
  return end;
}

// The bytes after the end of the file: all of them, or the file as it was.
bool append_whole(const Target& target, std::string_view bytes, const std::string& path,
                  FileFailure& failure) {
  const int fd = target.directory.open_entry(target.name, O_WRONLY | O_APPEND, 0600, failure);
  if (fd < 0) {
    failure.path = path;
    return false;
  }
  struct stat before;
  int error = ::fstat(fd, &before) == 0 ? 0 : errno;
  if (error == 0 && !write_all(fd, bytes)) error = errno;
  if (error == 0 && S_ISREG(before.st_mode) && ::fsync(fd) != 0) error = errno;
  if (error != 0 && S_ISREG(before.st_mode)) {
    // What went out of the text is taken back.
    while (::ftruncate(fd, before.st_size) != 0 && errno == EINTR) {
    }
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return true;
  failure = {path, error, {}};
  return false;
}

}  // namespace

bool copy_to_file(int from_fd, const std::string& path, FileFailure& failure) {
  const std::string resolved = find_existing(path).value_or(path);
  std::optional<Target> target = target_of(resolved, failure);
  if (target && target->is_link) target = through_link(std::move(*target), resolved, failure);
  if (!target) return false;
  int error = 0;
  bool read_failed = false;
  // A failure leaves the file it was to replace as it was, a link's file too.
  const bool copied = replace_file(
      target->directory, target->name, 0666,
      [&](int fd, FileFailure& why) {
        if (copy_bytes(from_fd, fd, error, read_failed)) return true;
        why = {{}, error, read_failed ? "the file to copy could not be read" : ""};
        return false;
      },
      failure);
  if (!copied) failure.path = resolved;
  return copied;
}

WholeWrite write_file_whole(const std::string& path, std::string_view bytes, Existing existing,
                            FileFailure& failure, mode_t mode) {
  std::optional<Target> target = target_of(path, failure);
  if (!target) return WholeWrite::failed;
  if (target->exists && existing == Existing::keep) return WholeWrite::existed;
  if (target->is_link) {
    target = through_link(std::move(*target), path, failure);
    if (!target) return WholeWrite::failed;
  }
  if (existing == Existing::append && target->exists) {
    return append_whole(*target, bytes, path, failure) ? WholeWrite::written : WholeWrite::failed;
  }
  bool existed = false;
  const bool written = replace_file(
      target->directory, target->name, mode,
      [bytes](int fd, FileFailure& why) {
        if (write_all(fd, bytes)) return true;
        why = {{}, errno, {}};
        return false;
      },
      failure, existing == Existing::keep ? &existed : nullptr);
  if (written) return WholeWrite::written;
  if (existed) return WholeWrite::existed;
  failure.path = path;
  return WholeWrite::failed;
}

}  // namespace tavrin
