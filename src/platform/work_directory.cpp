#include "platform/work_directory.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace tavrin {

std::optional<WorkDirectory> WorkDirectory::create(std::string_view tmp_dir_prefix) {
  std::string pattern = std::string(tmp_dir_prefix) + "tavrin-XXXXXX";
  // mkdtemp makes the directory with mode 0700.
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return WorkDirectory(pattern + "/");
}

WorkDirectory& WorkDirectory::operator=(WorkDirectory&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

void WorkDirectory::remove() {
  if (path_.empty()) return;
  int dir_fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir_fd >= 0) {
    if (DIR* d = ::fdopendir(dir_fd)) {
      while (const dirent* entry = ::readdir(d)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // unlinkat never follows a link: a link is removed, not what it names.
        if (::unlinkat(dir_fd, entry->d_name, 0) != 0) {
          ::unlinkat(dir_fd, entry->d_name, AT_REMOVEDIR);
        }
      }
      ::closedir(d);
    } else {
      ::close(dir_fd);
    }
  }
  ::rmdir(path_.c_str());
  path_.clear();
}

}  // namespace tavrin
