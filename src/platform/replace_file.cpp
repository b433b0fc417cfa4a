#include "platform/replace_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace tavrin {

namespace {

// ".NAME.xxxxxxxx", the x random: beside the file and hidden, as editors name theirs.
std::string hidden_name(std::string_view name) {
  unsigned char random[4] = {};
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != sizeof random) {
    // Without random bytes the pid serves, low byte first: 0x1234 ends the name in ".34120000".
    const auto pid = static_cast<unsigned>(::getpid());
    for (std::size_t i = 0; i < sizeof random; ++i)
      random[i] = static_cast<unsigned char>(pid >> (8 * i));
  }
  std::string out = ".";
  out += name;
  out += '.';
  static constexpr char kHex[] = "0123456789abcdef";
  for (unsigned char b : random) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

constexpr int kNameAttempts = 8;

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

}  // namespace

bool replace_file(const OpenDirectory& directory, std::string_view name, mode_t mode,
                  const FileFiller& fill, FileFailure& failure, bool* existed) {
  const std::string target(name);
  const std::string shown = directory.path_of(name);
  struct stat old;
  const bool exists = ::fstatat(directory.fd(), target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (existed != nullptr) {
    *existed = exists;
    if (exists) return false;
  }

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
    temporary = hidden_name(name);
    do {
      fd = ::openat(directory.fd(), temporary.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    // The hidden name means nothing to the user: the file to be replaced is named.
    failure = {shown, errno, {}};
    return false;
  }
  if (exists && S_ISREG(old.st_mode) && old.st_uid == ::geteuid()) {
    ::fchmod(fd, old.st_mode & 07777);
  }
  FileFailure why;
  bool ok = fill(fd, why);
  // A file system that reports a full disk only when the data goes out reports it here,
  // while the old file still stands.
  if (ok && ::fsync(fd) != 0) {
    why = {{}, errno, {}};
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    why = {{}, errno, {}};
    ok = false;
  }
  if (ok) {
    const bool renamed =
        existed != nullptr
            ? rename_keeping(directory.fd(), temporary.c_str(), target.c_str())
            : ::renameat(directory.fd(), temporary.c_str(), directory.fd(), target.c_str()) == 0;
    if (!renamed) {
      why = {{}, errno, {}};
      ok = false;
      // Something came under the name while the file was written: it stays.
      if (existed != nullptr && why.error == EEXIST) *existed = true;
    }
  }
  if (!ok) {
    ::unlinkat(directory.fd(), temporary.c_str(), 0);
    if (existed == nullptr || !*existed) failure = {shown, why.error, why.reason};
    return false;
  }
  // The rename itself lasts only once the directory is on the disk.
  ::fsync(directory.fd());
  return true;
}

std::optional<OpenDirectory> make_directories(std::string_view path, mode_t mode,
                                              FileFailure& failure) {
  std::string made;
  std::size_t at = 0;
  while (at < path.size()) {
    // Searching from at + 1 steps over the slash that ended the last prefix: "/a/b" gives "/a",
    // then "/a/b".
    std::size_t end = path.find('/', at + 1);
    if (end == std::string_view::npos) end = path.size();
    made = std::string(path.substr(0, end));
    at = end;
    if (made == "/" || made.empty()) continue;
    if (::mkdir(made.c_str(), mode) != 0 && errno != EEXIST) {
      failure = {made, errno, {}};
      return std::nullopt;
    }
  }
  return OpenDirectory::open(path, failure);
}

}  // namespace tavrin
