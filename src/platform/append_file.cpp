#include "platform/append_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/file_names.hpp"
#include "platform/signals.hpp"
#include "platform/write_all.hpp"

namespace tavrin {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kLinePiece = 80;
constexpr std::size_t kCountBlock = 64 * 1024;
// A file replaced under its name while the text went into it gets the text again; an editor
// that saves by rename does so once per save.
constexpr int kAttempts = 3;

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void set_append(int fd, bool on) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, on ? flags | O_APPEND : flags & ~O_APPEND);
}

// Where the text went and how much of it.
struct Written {
  std::int64_t start = -1;   // the offset of its first byte
  std::size_t bytes = 0;     // how many of its bytes are in the file
  bool over_ctrl_z = false;  // its first byte went onto the file's closing Ctrl-Z
  bool complete = false;     // all of it, and the system took it
  // It went after bytes another program appended meanwhile that do not end in a Ctrl-Z,
  // without its first byte, which was to go onto a Ctrl-Z that is no longer the last byte.
  bool misplaced = false;
  int error = 0;
};

// Writes the bytes at the file's end as it is at the write (O_APPEND), whole: a part the
// system did not take goes right after the part it did, not wherever the end is by then.
void append_at_end(int fd, std::string_view bytes, Written& w) {
  ssize_t put;
  do {
    put = ::write(fd, bytes.data(), bytes.size());
  } while (put < 0 && errno == EINTR);
  if (put <= 0) {
    w.error = put < 0 ? errno : ENOSPC;
    return;
  }
  // O_APPEND put the text at the end as the write found it, and left the offset after it.
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  if (end < 0) {
    w.error = errno;
    return;
  }
  w.bytes = static_cast<std::size_t>(put);
  w.start = static_cast<std::int64_t>(end) - put;
  if (w.bytes < bytes.size()) {
    set_append(fd, false);
    const std::string_view rest = bytes.substr(w.bytes);
    const std::size_t more = write_all_at(fd, rest, w.start + put);
    if (more < rest.size()) w.error = errno;
    w.bytes += more;
  }
}

// Puts the text at the file's end as it is now. Other programs append without the lock, at
// any moment: nothing is ever written below the end that the write itself found. A file that
// ends with a Ctrl-Z gets all of the text but its first byte appended first; the first byte
// then goes onto the byte before them, which appending can no longer change, if that is a
// Ctrl-Z. Where it is not (another program appended meanwhile), the text is misplaced.
Written put_text(int fd, std::string_view bytes) {
  Written w;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    w.error = errno;
    return w;
  }
  if (bytes.empty()) {
    w.start = st.st_size;
    w.complete = true;
    return w;
  }
  bool ctrl_z_last = false;
  if (st.st_size > 0 && bytes.size() > 1) {
    char last = 0;
    if (::pread(fd, &last, 1, st.st_size - 1) != 1) {
      w.error = errno != 0 ? errno : EIO;
      return w;
    }
    ctrl_z_last = last == kCtrlZ;
  }
  append_at_end(fd, ctrl_z_last ? bytes.substr(1) : bytes, w);
  if (w.error != 0 || w.start < 0) return w;
  if (ctrl_z_last) {
    // A file cut to nothing meanwhile has no Ctrl-Z left for the first byte either.
    char before = 0;
    if (w.start > 0 && ::pread(fd, &before, 1, w.start - 1) != 1) {
      w.error = errno != 0 ? errno : EIO;
      return w;
    }
    if (before != kCtrlZ) {
      w.misplaced = true;
      return w;
    }
    set_append(fd, false);
    if (write_all_at(fd, bytes.substr(0, 1), w.start - 1) != 1) {
      w.error = errno != 0 ? errno : EIO;
      return w;
    }
    w.start -= 1;
    w.bytes += 1;
    w.over_ctrl_z = true;
  }
  // A file system that reports a full disk only when the data goes out must report it while
  // the text can still be taken back.
  if (::fdatasync(fd) != 0) {
    w.error = errno;
    return w;
  }
  w.complete = true;
  return w;
}

// Takes back what put_text wrote. Empty when the file is as it was before; else what it
// holds now.
std::string take_back(int fd, const Written& w) {
  if (w.start < 0 || (w.bytes == 0 && !w.complete)) return {};
  const std::string amount = std::to_string(w.bytes) + " bytes of the text";
  struct stat st;
  if (::fstat(fd, &st) != 0) return amount + " may be left at its end";
  const std::int64_t our_end = w.start + static_cast<std::int64_t>(w.bytes);
  if (st.st_size != our_end) {
    // Another program wrote after the text, or cut the file: cutting it back would lose
    // their bytes.
    return amount + " were left in it from byte " + std::to_string(w.start) +
           ", and another program changed it after them";
  }
  if (::ftruncate(fd, static_cast<off_t>(w.start)) != 0) {
    return amount + " were left at its end" +
           (w.over_ctrl_z ? std::string(", over the Ctrl-Z that ended it") : std::string());
  }
  if (w.over_ctrl_z) {
    if (write_all_at(fd, std::string_view(&kCtrlZ, 1), w.start) != 1) {
      return "it is as it was but for the Ctrl-Z that ended it, which is gone";
    }
  }
  return {};
}

// A file this run created and could not fill goes again, if its name still leads to it.
bool remove_if_empty(const OpenDirectory& dir, const std::string& name, int fd) {
  struct stat here;
  struct stat named;
  if (::fstat(fd, &here) != 0 || here.st_size != 0) return false;
  if (::fstatat(dir.fd(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      !same_file(here, named)) {
    return false;
  }
  return ::unlinkat(dir.fd(), name.c_str(), 0) == 0;
}

// count_lines of the file's first end bytes.
bool count_before(int fd, std::int64_t end, std::int64_t& count, int& error) {
  LineCounter counter;
  std::vector<char> block(kCountBlock);
  for (std::int64_t at = 0; at < end;) {
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::int64_t>(end - at, static_cast<std::int64_t>(block.size())));
    const ssize_t got = ::pread(fd, block.data(), want, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = got < 0 ? errno : EIO;
      return false;
    }
    counter.feed(std::string_view(block.data(), static_cast<std::size_t>(got)));
    at += got;
  }
  count = counter.count();
  return true;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // close() can report a failed write-back too: a second descriptor keeps the way to take the
  // text back until then. False with the error when the close failed.
  bool close(const Written& w, std::string& left, int& error) {
    const int keeper = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    const bool closed = ::close(std::exchange(fd_, -1)) == 0;
    if (!closed) {
      error = errno;
      if (keeper >= 0) left = take_back(keeper, w);
    }
    if (keeper >= 0) ::close(keeper);
    return closed;
  }

 private:
  int fd_;
};

// What the failure adds to the system's error: nothing when the file is as it was.
std::string failed_text(const std::string& left) {
  return left;
}

}  // namespace

void LineCounter::feed(std::string_view bytes) {
  if (ended_) return;
  for (char c : bytes) {
    if (c == kCtrlZ) {
      ended_ = true;
      return;
    }
    if (c == '\n') {
      const std::int64_t text = line_bytes_ - (cr_last_ ? 1 : 0);
      lines_ += text / kPiece + 1;
      line_bytes_ = 0;
      cr_last_ = false;
    } else {
      ++line_bytes_;
      cr_last_ = c == '\r';
    }
  }
}

std::int64_t count_lines(DosTextReader& text) {
  std::int64_t count = 0;
  while (!text.read_piece(kLinePiece).at_end)
    ++count;
  return count;
}

std::int64_t count_lines(const std::string& path) {
  std::optional<DosTextReader> text = DosTextReader::open(path);
  // A device such as /dev/zero would never end.
  if (!text || text->file_size() < 0) return 0;
  return count_lines(*text);
}

std::optional<RequestLock> RequestLock::open(const std::string& path, FileFailure& failure) {
  const std::string resolved = find_existing(path).value_or(path);
  const std::string name(last_component(resolved));
  if (name.empty() || name == "." || name == "..") {
    failure = {path, EISDIR, {}};
    return std::nullopt;
  }
  std::optional<OpenDirectory> directory = OpenDirectory::open(directory_part(resolved), failure);
  if (!directory) {
    failure.path = path;  // the request file, which the directory was to hold
    return std::nullopt;
  }
  RequestLock lock(std::move(*directory), name);
  const std::string lock_name = "." + name + ".lock";
  // Made by another user in a directory shared with them, it can still be locked read-only.
  int fd = lock.directory_.open_entry(lock_name, O_RDWR | O_CREAT, 0666, failure);
  if (fd < 0 && failure.error == EACCES) {
    // Missing, it is the directory that refuses it.
    FileFailure read_only;
    fd = lock.directory_.open_entry(lock_name, O_RDONLY, 0, read_only);
    if (fd < 0 && read_only.error != ENOENT) failure = read_only;
  }
  if (fd < 0) {
    // Its directory refuses the request file as well; a link planted under the lock file's
    // name is its own matter.
    if (failure.reason.empty()) failure.path = path;
    return std::nullopt;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    failure = {lock.directory_.path_of(lock_name), 0, "not a regular file"};
    return std::nullopt;
  }
  lock.fd_ = fd;
  return lock;
}

RequestLock::RequestLock(RequestLock&& other) noexcept
    : directory_(std::move(other.directory_)),
      name_(std::move(other.name_)),
      fd_(std::exchange(other.fd_, -1)),
      held_(std::exchange(other.held_, false)) {}

RequestLock& RequestLock::operator=(RequestLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    directory_ = std::move(other.directory_);
    name_ = std::move(other.name_);
    fd_ = std::exchange(other.fd_, -1);
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

RequestLock::~RequestLock() {
  // Closing the only descriptor of the lock file releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

RequestLock::Taken RequestLock::try_take(FileFailure& failure) {
  if (held_) return Taken::yes;
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return Taken::yes;
    }
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return Taken::busy;
    failure = {directory_.path_of("." + name_ + ".lock"), errno, {}};
    return Taken::failed;
  }
}

bool RequestLock::take(FileFailure& failure) {
  if (held_) return true;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      failure = {directory_.path_of("." + name_ + ".lock"), errno, {}};
      return false;
    }
    check_stop();
  }
  held_ = true;
  return true;
}

void RequestLock::release() {
  if (!held_) return;
  ::flock(fd_, LOCK_UN);
  held_ = false;
}

std::optional<std::int64_t> append_to_request_file(const RequestLock& lock, std::string_view text,
                                                   FileFailure& failure, AppendedBytes* appended) {
  const OpenDirectory& dir = lock.directory();
  const std::string& name = lock.file_name();
  const std::string path = lock.file_path();
  std::string bytes;
  append_dos_text(bytes, text);
  for (int attempt = 1;; ++attempt) {
    bool created = false;
    int fd = dir.open_entry(name, O_RDWR | O_APPEND, 0, failure);
    if (fd < 0 && failure.error == ENOENT) {
      fd = dir.open_entry(name, O_RDWR | O_APPEND | O_CREAT | O_EXCL, 0666, failure);
      created = fd >= 0;
      // Someone made it in between: it is appended to as it stands.
      if (fd < 0 && failure.error == EEXIST && attempt < kAttempts) continue;
    }
    if (fd < 0) return std::nullopt;
    Descriptor file(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      failure = {path, errno, {}};
      return std::nullopt;
    }
    if (dir.others_can_write() && st.st_uid != ::geteuid()) {
      // Its owner could read and change every script appended to it.
      failure = {path, 0,
                 "a file of another user in a directory that others can write; not "
                 "written to"};
      return std::nullopt;
    }

    if (!S_ISREG(st.st_mode)) {
      // A device or a FIFO has no end to look at, no lines to count, nothing to take back.
      if (!write_all(fd, bytes)) {
        failure = {path, errno, {}};
        return std::nullopt;
      }
      return 1;
    }

    const Written w = put_text(fd, bytes);
    if (w.misplaced) {
      // Taken back while nothing stands after it, and written again after what is there.
      const std::string left = take_back(fd, w);
      if (left.empty() && attempt < kAttempts) continue;
      failure = {
          path, 0,
          left.empty() ? "other programs kept appending to it while the text was written" : left};
      return std::nullopt;
    }
    if (!w.complete) {
      const std::string left = take_back(fd, w);
      if (created && left.empty()) remove_if_empty(dir, name, fd);
      failure = {path, w.error, failed_text(left)};
      return std::nullopt;
    }
    struct stat named;
    if (::fstatat(dir.fd(), name.c_str(), &named, 0) != 0 || !same_file(named, st)) {
      // The name leads to another file by now (removed, or saved over by rename): the text
      // goes to that one, and out of the file that no one will read again.
      take_back(fd, w);
      if (attempt < kAttempts) continue;
      failure = {path, 0, "replaced by another file each time the text was written to it"};
      return std::nullopt;
    }
    std::int64_t count = 0;
    int error = 0;
    if (!count_before(fd, w.start, count, error)) {
      const std::string left = take_back(fd, w);
      failure = {path, error, failed_text(left)};
      return std::nullopt;
    }
    std::string left;
    if (!file.close(w, left, error)) {
      failure = {path, error, failed_text(left)};
      return std::nullopt;
    }
    if (appended != nullptr) *appended = {w.start, bytes, w.over_ctrl_z, created};
    return count + 1;
  }
}

bool request_file_holds_line(const RequestLock& lock, std::string_view line) {
  FileFailure failure;
  const int fd = lock.directory().open_entry(lock.file_name(), O_RDONLY, 0, failure);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  DosTextReader text = DosTextReader::from_fd(fd, lock.file_path());
  // Pieces longer than the line: only a piece that begins a line and ends it can be the line.
  const std::size_t piece = std::max<std::size_t>(line.size() + 1, kCountBlock);
  for (bool line_start = true;;) {
    const PieceView read = text.read_piece_view(piece);
    if (read.nothing()) return false;
    if (line_start && read.text == line && (read.newline || read.at_end)) return true;
    if (read.at_end) return false;
    line_start = read.newline;
  }
}

namespace {

// Whether the file of fd ends with the bytes at their offset: its size ends right after them
// and they read back the same.
bool ends_with_bytes(int fd, const AppendedBytes& appended, int& error) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error = errno;
    return false;
  }
  const std::int64_t end = appended.start + static_cast<std::int64_t>(appended.bytes.size());
  if (appended.start < 0 || !S_ISREG(st.st_mode) || st.st_size != end) return false;
  std::string now(appended.bytes.size(), '\0');
  std::size_t got = 0;
  while (got < now.size()) {
    const ssize_t n = ::pread(fd, now.data() + got, now.size() - got,
                              static_cast<off_t>(appended.start) + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : 0;
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  return now == appended.bytes;
}

}  // namespace

bool appended_bytes_last(const RequestLock& lock, const AppendedBytes& appended) {
  FileFailure failure;
  const int fd = lock.directory().open_entry(lock.file_name(), O_RDONLY, 0, failure);
  if (fd < 0) return false;
  int error = 0;
  const bool last = ends_with_bytes(fd, appended, error);
  ::close(fd);
  return last;
}

TakenBack take_back_appended(const RequestLock& lock, const AppendedBytes& appended,
                             FileFailure& failure) {
  const std::string path = lock.file_path();
  const int fd = lock.directory().open_entry(lock.file_name(), O_RDWR, 0, failure);
  if (fd < 0) return failure.error == ENOENT ? TakenBack::changed : TakenBack::failed;
  Descriptor file(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    failure = {path, errno, {}};
    return TakenBack::failed;
  }
  if (lock.directory().others_can_write() && st.st_uid != ::geteuid()) return TakenBack::changed;
  int error = 0;
  if (!ends_with_bytes(fd, appended, error)) {
    if (error == 0) return TakenBack::changed;
    failure = {path, error, {}};
    return TakenBack::failed;
  }
  // What take_back does after a failed write, with the same care: only while the file still
  // ends where the bytes end.
  Written w;
  w.start = appended.start;
  w.bytes = appended.bytes.size();
  w.over_ctrl_z = appended.over_ctrl_z;
  w.complete = true;
  set_append(fd, false);
  const std::string left = take_back(fd, w);
  if (!left.empty()) {
    failure = {path, 0, left};
    return TakenBack::failed;
  }
  if (appended.created && appended.start == 0) {
    remove_if_empty(lock.directory(), lock.file_name(), fd);
  } else if (::fsync(fd) != 0) {
    failure = {path, errno, {}};
    return TakenBack::failed;
  }
  return TakenBack::yes;
}

}  // namespace tavrin
