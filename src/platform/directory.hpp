#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_failure.hpp"

namespace tavrin {

// Whether someone other than the user can add, remove or rename the entries of a directory
// (or change a file): its owner is another user than the user and root, everyone may write
// it, or its group may and that group is not the user's own private group.
bool others_can_write(const struct stat& st);

// A directory opened once, so that the files of one operation are all found in the directory
// that was checked, whatever happens to its name meanwhile.
class OpenDirectory {
 public:
  // The directory that a prefix names, as directory settings are written: "" is the current
  // directory, a closing "/" is optional.
  static std::optional<OpenDirectory> open(std::string_view prefix, FileFailure& failure);

  OpenDirectory(OpenDirectory&& other) noexcept;
  OpenDirectory& operator=(OpenDirectory&& other) noexcept;
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;
  ~OpenDirectory();

  int fd() const { return fd_; }
  // The prefix as given, with its closing "/" when it is not empty.
  const std::string& prefix() const { return prefix_; }
  std::string path_of(std::string_view name) const { return prefix_ + std::string(name); }
  const struct stat& status() const { return status_; }
  bool others_can_write() const { return tavrin::others_can_write(status_); }

  // Opens an entry with openat. Its last component is never followed as a symbolic link
  // where someone else may have planted it: a link is followed only in a directory that no
  // one else can write, and only when the user owns it. flags gets O_CLOEXEC; FIFOs and
  // devices are opened without waiting (O_NONBLOCK, cleared again afterwards). -1 with the
  // failure filled in when it does not open.
  int open_entry(std::string_view name, int flags, mode_t mode, FileFailure& failure) const;

 private:
  OpenDirectory(int fd, std::string prefix) : fd_(fd), prefix_(std::move(prefix)) {}

  int fd_ = -1;
  std::string prefix_;
  struct stat status_ {};
};

}  // namespace tavrin
