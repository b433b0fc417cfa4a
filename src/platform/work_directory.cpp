/*
 * Makes a run's private directory under the temporary directory, hands out files in it, and
 * deletes both at the end. create() checks the parent, makes the directory under a random name,
 * opens it and checks through the descriptor what was opened. Files are then made, opened and
 * unlinked relative to that descriptor, so they stay in the same directory even if its path comes
 * to lead elsewhere. An fd_ of -1 marks an object that owns nothing: moved from, removed or given
 * up. remove() relies on that, since the destructor and move assignment call it too.
 */
#include "platform/work_directory.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tavrin {

namespace {

constexpr int kNameTries = 100;
constexpr std::string_view kNameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The name need not be unique: mkdirat refuses one that is taken, and create() then draws another.
// Each byte picks a letter by its remainder, so 200 % 62 = 14 gives "O".
std::string unique_name() {
  unsigned char random[6] = {};
  std::size_t got = 0;
  while (got < sizeof random) {
    const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  std::string name = "tavrin-";
  for (unsigned char byte : random)
    name += kNameLetters[byte % kNameLetters.size()];
  return name;
}

// Inode numbers repeat between file systems, so the device has to match too.
bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::optional<WorkDirectory> WorkDirectory::create(std::string_view tmp_dir_prefix,
                                                   FileFailure& failure) {
  std::optional<OpenDirectory> parent = OpenDirectory::open(tmp_dir_prefix, failure);
  if (!parent) return std::nullopt;
  const struct stat& tmp = parent->status();
  const uid_t uid = ::geteuid();
  // The sticky bit does not bind the directory's own owner, who can still rename what others have
  // in it; hence the owner must be this user or root.
  const bool sticky = (tmp.st_mode & S_ISVTX) != 0 && (tmp.st_uid == uid || tmp.st_uid == 0);
  if (parent->others_can_write() && !sticky) {
    failure = {parent->prefix().empty() ? "." : parent->prefix(), 0,
               "others can write this directory and it has no sticky bit"};
    return std::nullopt;
  }
  std::string name;
  for (int tries = 0;; ++tries) {
    name = unique_name();
    // Made 0700 whatever the umask: one that takes the owner's bits away (0477 leaves d-wx)
    // would keep the run from opening its own directory. The run has no other thread that
    // could create a file while the mask is changed.
    const mode_t mask = ::umask(077);
    const int made = ::mkdirat(parent->fd(), name.c_str(), 0700);
    const int error = errno;
    ::umask(mask);
    if (made == 0) break;
    // Only a name already taken is worth another try; any other error ends the loop at once, and
    // so does the hundredth taken name.
    if (error != EEXIST || tries + 1 >= kNameTries) {
      failure = {parent->path_of(name), error, {}};
      return std::nullopt;
    }
  }
  const std::string path = parent->path_of(name) + "/";
  // O_NOFOLLOW makes the open fail if a symbolic link has replaced the new directory.
  const int fd =
      ::openat(parent->fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    failure = {path, errno, {}};
    // Nothing of a run that could not start is left behind; the directory is empty still.
    ::unlinkat(parent->fd(), name.c_str(), AT_REMOVEDIR);
    return std::nullopt;
  }
  // From here on work owns the directory, so an early return deletes it through the destructor
  // unless fd_ is set to -1 first.
  WorkDirectory work(std::move(*parent), fd, name, path);
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_uid != uid) {
    failure = {path, 0, "not the directory this run made"};
    // Someone else's: nothing of it is removed.
    work.path_.clear();
    ::close(std::exchange(work.fd_, -1));
    return std::nullopt;
  }
  // A mode changed between the making and the opening is put back, or the run stops.
  if ((st.st_mode & 07777) != 0700 &&
      (::fchmod(fd, 0700) != 0 || ::fstat(fd, &st) != 0 || (st.st_mode & 07777) != 0700)) {
    failure = {path, errno, "its mode is not 0700"};
    return std::nullopt;
  }
  return work;
}

WorkDirectory::WorkDirectory(WorkDirectory&& other) noexcept
    : parent_(std::move(other.parent_)),
      fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      path_(std::move(other.path_)) {
  // A moved-from optional still holds a value, so it is emptied explicitly.
  other.parent_.reset();
  other.path_.clear();
}

WorkDirectory& WorkDirectory::operator=(WorkDirectory&& other) noexcept {
  if (this != &other) {
    // The directory held until now is deleted before the other is taken over; without the self
    // check above, assigning an object to itself would delete its own.
    remove();
    parent_ = std::move(other.parent_);
    other.parent_.reset();
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

int WorkDirectory::create_descriptor(std::string_view name, FileFailure& failure) const {
  const std::string entry(name);
  if (fd_ < 0) {
    failure = {file(name), ENOENT, {}};
    return -1;
  }
  // unlinkat never follows a link: a link is removed, not what it names.
  if (::unlinkat(fd_, entry.c_str(), 0) != 0 && errno != ENOENT) {
    failure = {file(name), errno, {}};
    return -1;
  }
  int fd;
  do {
    // O_EXCL makes this fail if something took the name again after the unlink.
    fd = ::openat(fd_, entry.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    failure = {file(name), errno, {}};
    return -1;
  }
  // A umask that takes the owner's bits away would leave the run unable to read it back.
  if (::fchmod(fd, 0600) != 0) {
    failure = {file(name), errno, {}};
    ::close(fd);
    ::unlinkat(fd_, entry.c_str(), 0);
    return -1;
  }
  return fd;
}

std::optional<DosTextWriter> WorkDirectory::create_file(std::string_view name,
                                                        FileFailure& failure) const {
  const int fd = create_descriptor(name, failure);
  if (fd < 0) return std::nullopt;
  return DosTextWriter::from_fd(fd);
}

int WorkDirectory::open_descriptor(std::string_view name, FileFailure& failure) const {
  const std::string entry(name);
  if (fd_ < 0) {
    failure = {file(name), ENOENT, {}};
    return -1;
  }
  int fd;
  do {
    // Without O_NONBLOCK, opening a FIFO left under this name would wait for a writer; this way
    // the open returns and the type check below refuses it.
    fd = ::openat(fd_, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    failure = {file(name), errno, {}};
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    failure = {file(name), 0, "not a regular file"};
    return -1;
  }
  return fd;
}

std::optional<DosTextReader> WorkDirectory::open_file(std::string_view name,
                                                      FileFailure& failure) const {
  const int fd = open_descriptor(name, failure);
  if (fd < 0) return std::nullopt;
  return DosTextReader::from_fd(fd, file(name));
}

// Looks the file up twice, through the descriptor and through the path a child would be given, and
// compares the two. If the directory was renamed and another put in its place, the path finds a
// different inode or nothing, and the answer is false.
bool WorkDirectory::path_still_names(std::string_view name) const {
  if (fd_ < 0) return false;
  const std::string entry(name);
  struct stat here;
  struct stat there;
  return ::fstatat(fd_, entry.c_str(), &here, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(here.st_mode) &&
         ::stat(file(name).c_str(), &there) == 0 && same_file(here, there);
}

void WorkDirectory::remove() {
  if (fd_ < 0) {
    path_.clear();
    return;
  }
  // closedir closes the descriptor it was given, while fd_ is still needed below, so the scan uses
  // a duplicate. Both share one read position, hence the rewind.
  const int scan = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (DIR* d = scan >= 0 ? ::fdopendir(scan) : nullptr) {
    ::rewinddir(d);
    while (const dirent* entry = ::readdir(d)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      // A subdirectory cannot be unlinked as a file; the second call removes it if it is empty.
      if (::unlinkat(fd_, entry->d_name, 0) != 0) ::unlinkat(fd_, entry->d_name, AT_REMOVEDIR);
    }
    ::closedir(d);
  } else if (scan >= 0) {
    ::close(scan);
  }
  // Only the directory this run made goes, whatever stands under its name now.
  struct stat here;
  struct stat there;
  // fd_ stays open until after this comparison, so the inode number cannot have been reused for
  // another directory.
  if (parent_ && ::fstat(fd_, &here) == 0 &&
      ::fstatat(parent_->fd(), name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
      same_file(here, there)) {
    ::unlinkat(parent_->fd(), name_.c_str(), AT_REMOVEDIR);
  }
  ::close(std::exchange(fd_, -1));
  parent_.reset();
  path_.clear();
}

}  // namespace tavrin
