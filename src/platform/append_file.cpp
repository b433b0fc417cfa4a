#include "platform/append_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_names.hpp"

namespace tavrin {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kLinePiece = 80;

bool is_regular(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool lock_exclusive(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// errno tells why a false result came; a write that takes nothing without an error counts as EIO.
bool write_at(int fd, std::string_view bytes, std::int64_t offset, bool positioned) {
  while (!bytes.empty()) {
    ssize_t put = positioned ? ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset))
                             : ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = EIO;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
    offset += put;
  }
  return true;
}

}  // namespace

int count_lines(DosTextReader& text) {
  int count = 0;
  while (!text.read_piece(kLinePiece).at_end)
    ++count;
  return count;
}

int count_lines(const std::string& path) {
  std::optional<DosTextReader> text = DosTextReader::open(path);
  if (!text) return 0;
  // A device such as /dev/zero would never end.
  struct stat st;
  if (::stat(text->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return count_lines(*text);
}

std::optional<AppendFile> AppendFile::open(const std::string& path, int* error) {
  int unused = 0;
  int& why = error != nullptr ? *error : unused;
  why = 0;
  const auto refuse = [&why](int error_number) {
    why = error_number != 0 ? error_number : EIO;
    return std::nullopt;
  };
  std::string name = find_existing(path).value_or(path);
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return refuse(errno);
  AppendFile file(fd, std::move(name));
  if (!lock_exclusive(fd)) return refuse(errno);
  file.regular_ = is_regular(fd);
  if (!file.regular_) return file;

  struct stat st;
  if (::fstat(fd, &st) != 0) return refuse(errno);
  file.old_length_ = st.st_size;
  if (file.old_length_ > 0) {
    char last = 0;
    const ssize_t got = ::pread(fd, &last, 1, static_cast<off_t>(file.old_length_ - 1));
    if (got != 1) return refuse(got < 0 ? errno : EIO);
    file.replaces_ctrl_z_ = last == kCtrlZ;
  }
  std::optional<DosTextReader> text = DosTextReader::duplicate_of(fd, file.path_);
  if (!text) return refuse(errno);
  file.line_count_ = count_lines(*text);
  // The count would name a wrong line to the editor.
  if (text->read_failed()) return refuse(text->read_error());
  return file;
}

AppendFile::AppendFile(AppendFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      pending_(std::move(other.pending_)),
      regular_(other.regular_),
      old_length_(other.old_length_),
      replaces_ctrl_z_(other.replaces_ctrl_z_),
      line_count_(other.line_count_),
      error_(other.error_) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    pending_ = std::move(other.pending_);
    regular_ = other.regular_;
    old_length_ = other.old_length_;
    replaces_ctrl_z_ = other.replaces_ctrl_z_;
    line_count_ = other.line_count_;
    error_ = other.error_;
  }
  return *this;
}

AppendFile::~AppendFile() {
  close();
}

void AppendFile::write(std::string_view text) {
  append_dos_text(pending_, text);
}

bool AppendFile::put_text(int fd) {
  if (pending_.empty()) return true;
  const std::int64_t start = replaces_ctrl_z_ ? old_length_ - 1 : old_length_;
  // fdatasync: a file system that reports a full disk only when the data goes out must
  // report it while the text can still be taken back.
  const bool ok = regular_ ? write_at(fd, pending_, start, true) && ::fdatasync(fd) == 0
                           : write_at(fd, pending_, 0, false);
  if (!ok) error_ = errno != 0 ? errno : EIO;
  return ok;
}

void AppendFile::roll_back(int fd) const {
  if (!regular_) return;
  if (::ftruncate(fd, static_cast<off_t>(old_length_)) != 0) return;
  if (replaces_ctrl_z_) write_at(fd, std::string_view(&kCtrlZ, 1), old_length_ - 1, true);
}

bool AppendFile::close() {
  if (fd_ < 0) return true;
  const int fd = std::exchange(fd_, -1);
  bool ok = put_text(fd);
  pending_.clear();
  if (!ok) roll_back(fd);
  // close() can report a failed write-back too; a second descriptor keeps the lock and the
  // way to take the text back until then.
  const int keeper = ok ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error_ = errno;
    if (keeper >= 0) roll_back(keeper);
  }
  if (keeper >= 0) ::close(keeper);
  return ok;
}

}  // namespace tavrin
