/*
 * Opens a directory once, keeps its descriptor and the status taken at that moment, and opens
 * entries relative to that descriptor. An entry is first tried without following links; when that
 * is refused, the saved status and the link's owner decide whether a second, following open is
 * made. Since the status is a snapshot, a later change of mode or owner does not alter that
 * decision. Failures come back through the caller's FileFailure.
 */
#include "platform/directory.hpp"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace tavrin {

namespace {

// The user's private group: named as the user and holding no one else. Debian gives every
// user one, and a umask of 002 then makes the user's directories group-writable.
bool private_group(gid_t gid) {
  const uid_t uid = ::geteuid();
  std::vector<char> buffer(16384);
  struct passwd pw;
  struct passwd* user = nullptr;
  // A failed or empty lookup counts as not private, so a group-writable directory is then taken as
  // writable by others.
  if (::getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &user) != 0 || user == nullptr) {
    return false;
  }
  const std::string user_name = user->pw_name;
  if (user->pw_gid != gid) return false;
  std::vector<char> group_buffer(65536);
  struct group gr;
  struct group* group = nullptr;
  if (::getgrgid_r(gid, &gr, group_buffer.data(), group_buffer.size(), &group) != 0 ||
      group == nullptr) {
    return false;
  }
  if (user_name != group->gr_name) return false;
  // An empty list passes, since a user's primary group need not list that user as a member.
  for (char** member = group->gr_mem; *member != nullptr; ++member) {
    if (user_name != *member) return false;
  }
  return true;
}

}  // namespace

bool others_can_write(const struct stat& st) {
  const uid_t uid = ::geteuid();
  if (st.st_uid != uid && st.st_uid != 0) return true;
  if ((st.st_mode & S_IWOTH) != 0) return true;
  // The group is looked up only when its write bit is set: mode 0755 skips the lookup, 0775 needs
  // it.
  return (st.st_mode & S_IWGRP) != 0 && !private_group(st.st_gid);
}

std::optional<OpenDirectory> OpenDirectory::open(std::string_view prefix, FileFailure& failure) {
  std::string shown(prefix);
  if (!shown.empty() && shown.back() != '/') shown += '/';
  // An empty prefix opens "." but stays empty in the object, so path_of("a") gives "a"; "data" is
  // opened and kept as "data/".
  const std::string path = shown.empty() ? std::string(".") : shown;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    failure = {path, errno, {}};
    return std::nullopt;
  }
  // The object owns fd from here, so the failure return below closes it.
  OpenDirectory directory(fd, std::move(shown));
  if (::fstat(fd, &directory.status_) != 0) {
    failure = {path, errno, {}};
    return std::nullopt;
  }
  return directory;
}

OpenDirectory::OpenDirectory(OpenDirectory&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      prefix_(std::move(other.prefix_)),
      status_(other.status_) {}

OpenDirectory& OpenDirectory::operator=(OpenDirectory&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    prefix_ = std::move(other.prefix_);
    status_ = other.status_;
  }
  return *this;
}

OpenDirectory::~OpenDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

int OpenDirectory::open_entry(std::string_view name, int flags, mode_t mode,
                              FileFailure& failure) const {
  const std::string entry(name);
  const int base = flags | O_CLOEXEC | O_NONBLOCK;
  int fd;
  do {
    fd = ::openat(fd_, entry.c_str(), base | O_NOFOLLOW, mode);
  } while (fd < 0 && errno == EINTR);
  // A link under the name: O_NOFOLLOW refuses it (ELOOP), and so does a sticky directory
  // when the open could create (EACCES).
  struct stat link;
  if (fd < 0 && (errno == ELOOP || errno == EACCES)) {
    // Saved because fstatat may overwrite errno, and an entry that is no link must report why its
    // open failed.
    const int open_error = errno;
    if (::fstatat(fd_, entry.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode)) {
      failure = {path_of(name), open_error, {}};
      return -1;
    }
    if (others_can_write()) {
      failure = {path_of(name), 0,
                 "a symbolic link in a directory that others can write; not followed"};
      return -1;
    }
    if (link.st_uid != ::geteuid()) {
      failure = {path_of(name), 0, "a symbolic link of another user; not followed"};
      return -1;
    }
    // A failure here leaves fd negative and falls through to the common error return below.
    do {
      fd = ::openat(fd_, entry.c_str(), base, mode);
    } while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) {
    failure = {path_of(name), errno, {}};
    return -1;
  }
  // The flags are read back so that only O_NONBLOCK is dropped and others, such as O_APPEND,
  // survive; a caller that passed O_NONBLOCK keeps it.
  if ((flags & O_NONBLOCK) == 0) {
    if (const int now = ::fcntl(fd, F_GETFL); now >= 0) ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
  }
  return fd;
}

}  // namespace tavrin
