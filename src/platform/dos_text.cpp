#include "platform/dos_text.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_names.hpp"
#include "platform/signals.hpp"

namespace tavrin {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kReadBlock = 64 * 1024;

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Waits until a read of fd will not block, or a stop signal comes (RunInterrupted). The
// signals stay blocked from the flag test until ppoll waits, so that none slips in between.
// A regular file is always ready, so this costs a call per buffer and no wait.
void wait_readable(int fd) {
  for (;;) {
    sigset_t wake = wake_signals();
    sigset_t old_mask;
    pthread_sigmask(SIG_BLOCK, &wake, &old_mask);
    if (stop_signal() != 0) {
      pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
      check_stop();
    }
    pollfd p{fd, POLLIN, 0};
    const int r = ::ppoll(&p, 1, nullptr, &old_mask);
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    if (r > 0 || (r < 0 && errno != EINTR)) return;
  }
}

}  // namespace

std::string_view piece_line(const TextPiece& piece) {
  std::string_view line = piece.bytes;
  std::size_t nul = line.find('\0');
  if (nul != std::string_view::npos) return line.substr(0, nul);
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

std::optional<DosTextReader> DosTextReader::open(const std::string& path, int* error) {
  if (error != nullptr) *error = 0;
  std::optional<std::string> found = find_existing(path);
  if (!found) return std::nullopt;
  // Opening a FIFO waits for its writer; without O_NONBLOCK a stop signal could not end that
  // wait. Reads block again afterwards, and wait_readable() lets a signal cut them short.
  int fd;
  do {
    check_stop();
    fd = ::open(found->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (error != nullptr) *error = errno;
    return std::nullopt;
  }
  if (int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // Linux opens a directory for reading, and its reads then fail like an empty file's.
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return DosTextReader(fd, std::move(*found));
}

std::optional<DosTextReader> DosTextReader::duplicate_of(int fd, const std::string& path) {
  int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return std::nullopt;
  DosTextReader reader(copy, path);
  if (!reader.seek(0)) return std::nullopt;
  return reader;
}

DosTextReader::DosTextReader(DosTextReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      buffer_(std::move(other.buffer_)),
      next_(other.next_),
      buffer_offset_(other.buffer_offset_),
      eof_seen_(other.eof_seen_),
      read_failed_(other.read_failed_) {}

DosTextReader& DosTextReader::operator=(DosTextReader&& other) noexcept {
  if (this != &other) {
    close_fd(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    buffer_ = std::move(other.buffer_);
    next_ = other.next_;
    buffer_offset_ = other.buffer_offset_;
    eof_seen_ = other.eof_seen_;
    read_failed_ = other.read_failed_;
  }
  return *this;
}

DosTextReader::~DosTextReader() {
  close_fd(fd_);
}

bool DosTextReader::fill(std::size_t wanted) {
  if (next_ > 0) {
    buffer_offset_ += static_cast<std::int64_t>(next_);
    buffer_.erase(0, next_);
    next_ = 0;
  }
  while (buffer_.size() < wanted) {
    std::size_t old = buffer_.size();
    buffer_.resize(old + kReadBlock);
    ssize_t got;
    do {
      wait_readable(fd_);
      got = ::read(fd_, buffer_.data() + old, kReadBlock);
    } while (got < 0 && errno == EINTR);
    buffer_.resize(old + static_cast<std::size_t>(got > 0 ? got : 0));
    read_failed_ = read_failed_ || got < 0;
    if (got <= 0) return false;
  }
  return true;
}

int DosTextReader::peek_raw(std::size_t ahead) {
  if (next_ + ahead >= buffer_.size() && !fill(ahead + 1)) {
    if (next_ + ahead >= buffer_.size()) return -1;
  }
  return static_cast<unsigned char>(buffer_[next_ + ahead]);
}

TextPiece DosTextReader::read_piece(std::size_t max_bytes) {
  TextPiece piece;
  while (piece.bytes.size() < max_bytes) {
    int c = eof_seen_ ? -1 : peek_raw(0);
    if (c < 0 || c == kCtrlZ) {
      eof_seen_ = eof_seen_ || c == kCtrlZ;
      piece.at_end = true;
      break;
    }
    ++next_;
    if (c == '\r' && peek_raw(0) == '\n') {
      ++next_;
      c = '\n';
    }
    piece.bytes.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return piece;
}

bool DosTextReader::seek(std::int64_t raw_offset) {
  if (raw_offset < 0) return false;
  if (::lseek(fd_, static_cast<off_t>(raw_offset), SEEK_SET) < 0) return false;
  buffer_.clear();
  next_ = 0;
  buffer_offset_ = raw_offset;
  eof_seen_ = false;
  return true;
}

std::optional<DosTextWriter> DosTextWriter::create(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::nullopt;
  return DosTextWriter(fd);
}

std::optional<DosTextWriter> DosTextWriter::create_private(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  return DosTextWriter(fd);
}

DosTextWriter::DosTextWriter(DosTextWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), pending_(std::move(other.pending_)), ok_(other.ok_) {}

DosTextWriter& DosTextWriter::operator=(DosTextWriter&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    pending_ = std::move(other.pending_);
    ok_ = other.ok_;
  }
  return *this;
}

DosTextWriter::~DosTextWriter() {
  close();
}

void DosTextWriter::write(std::string_view text) {
  for (char c : text) {
    if (c == '\n') pending_.push_back('\r');
    pending_.push_back(c);
  }
  if (pending_.size() >= kReadBlock) flush();
}

void DosTextWriter::flush() {
  std::size_t done = 0;
  while (ok_ && done < pending_.size()) {
    ssize_t put = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      ok_ = false;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  pending_.clear();
}

bool DosTextWriter::close() {
  if (fd_ < 0) return ok_;
  flush();
  if (::close(fd_) != 0) ok_ = false;
  fd_ = -1;
  return ok_;
}

}  // namespace tavrin
