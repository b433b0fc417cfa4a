#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The directory of one run that holds its work files. The old program kept them under fixed
// names in TMP_DIR; TMP_DIR may be a directory that others can write (such as /tmp) and two
// runs at once would share them. The names stay; the directory is the run's own, mode 0700.
class WorkDirectory {
 public:
  // Makes "tavrin-XXXXXX" (the Xs made unique) under the TMP_DIR prefix, written like every
  // directory setting with its closing "/" ("" is the current directory). Nothing when the
  // system refuses.
  static std::optional<WorkDirectory> create(std::string_view tmp_dir_prefix);

  WorkDirectory(WorkDirectory&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
  }
  WorkDirectory& operator=(WorkDirectory&& other) noexcept;
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;
  ~WorkDirectory() { remove(); }

  // The directory with its closing "/"; empty once removed.
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + std::string(name); }

  // Deletes what the run (or an editor it started) left in the directory, then the
  // directory itself.
  void remove();

 private:
  explicit WorkDirectory(std::string path) : path_(std::move(path)) {}

  std::string path_;
};

}  // namespace tavrin
