#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/directory.hpp"
#include "platform/dos_text.hpp"
#include "platform/file_failure.hpp"

namespace tavrin {

// The directory of one run that holds its work files. TMP_DIR may be a directory that others
// can write (such as /tmp), and two runs at once would share fixed names there: the names stay,
// the directory is the run's own, mode 0700. It is opened once when it is made and checked to
// be the user's and 0700; every work file is made, read and removed relative to it, so that a
// directory put under its name later is never written. The editor and the decoder are given
// paths; path_still_names() tells whether they still lead here.
class WorkDirectory {
 public:
  // Makes "tavrin-XXXXXX" (the Xs made unique) under the TMP_DIR prefix, written like every
  // directory setting with its closing "/" ("" is the current directory). A TMP_DIR that
  // others can write is refused unless it has the sticky bit (and belongs to the user or to
  // root), since someone could move the run's directory away and put one of theirs under
  // its name. Nothing, with the failure, when the directory cannot be made or is refused.
  static std::optional<WorkDirectory> create(std::string_view tmp_dir_prefix, FileFailure& failure);

  WorkDirectory(WorkDirectory&& other) noexcept;
  WorkDirectory& operator=(WorkDirectory&& other) noexcept;
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;
  ~WorkDirectory() { remove(); }

  // The directory with its closing "/"; empty once removed.
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + std::string(name); }
  // The descriptor of the directory and of the one that holds it, -1 once removed.
  int fd() const { return fd_; }
  int parent_fd() const { return parent_ ? parent_->fd() : -1; }
  // The directory's own name inside TMP_DIR.
  const std::string& name() const { return name_; }

  // A work file made anew, empty, readable by the user alone: what stood under its name
  // before is removed first (never followed), and the file is created exclusively.
  std::optional<DosTextWriter> create_file(std::string_view name, FileFailure& failure) const;
  // The same as a descriptor open for writing, the caller's; -1 for nothing.
  int create_descriptor(std::string_view name, FileFailure& failure) const;
  // A work file for reading; nothing when it is missing (failure.error ENOENT) or is not a
  // regular file.
  std::optional<DosTextReader> open_file(std::string_view name, FileFailure& failure) const;
  // The same as a descriptor of the caller's, -1 for nothing.
  int open_descriptor(std::string_view name, FileFailure& failure) const;
  // Whether the directory's path still leads to this directory, and the name to a regular
  // file in it, before a child program is given the path.
  bool path_still_names(std::string_view name) const;

  // Deletes what the run (or an editor it started) left in the directory, then the
  // directory itself.
  void remove();

 private:
  WorkDirectory(OpenDirectory parent, int fd, std::string name, std::string path)
      : parent_(std::move(parent)), fd_(fd), name_(std::move(name)), path_(std::move(path)) {}

  std::optional<OpenDirectory> parent_;  // TMP_DIR
  int fd_ = -1;
  std::string name_;
  std::string path_;
};

}  // namespace tavrin
