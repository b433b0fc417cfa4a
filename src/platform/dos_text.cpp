#include "platform/dos_text.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_names.hpp"
#include "platform/signals.hpp"

namespace tavrin {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kReadBlock = 64 * 1024;
// What the reader asks of the system at a time, and room before it for the bytes of a piece
// that the last block left unfinished.
constexpr std::size_t kReaderBlock = 128 * 1024;
// After a seek a reader mostly wants the viewer's buffer of an article's lines: 200 lines of
// 80 bytes and their newlines. The blocks grow back to kReaderBlock as the reading goes on.
constexpr std::size_t kFirstBlockAfterSeek = 20 * 1024;
constexpr std::size_t kKeptBytes = 4096;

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
  if (!found) {
    // The name as typed says why: a directory on the way that cannot be searched, or none.
    struct stat st;
    if (error != nullptr) *error = ::stat(path.c_str(), &st) != 0 ? errno : ENOENT;
    return std::nullopt;
  }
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
  const int refused = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (refused != 0) {
    if (error != nullptr) *error = refused;
    ::close(fd);
    return std::nullopt;
  }
  return DosTextReader(fd, std::move(*found), S_ISREG(st.st_mode));
}

DosTextReader::DosTextReader(int fd, std::string path, bool regular)
    : fd_(fd), path_(std::move(path)), regular_(regular), may_map_(regular) {
  struct stat st;
  if (regular_ && ::fstat(fd_, &st) == 0) longest_ = static_cast<std::int64_t>(st.st_size);
}

DosTextReader DosTextReader::from_fd(int fd, std::string path) {
  struct stat st;
  return DosTextReader(fd, std::move(path), ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode));
}

std::optional<DosTextReader> DosTextReader::duplicate_of(int fd, const std::string& path) {
  int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return std::nullopt;
  struct stat st;
  DosTextReader reader(copy, path, ::fstat(copy, &st) == 0 && S_ISREG(st.st_mode));
  if (!reader.seek(0)) return std::nullopt;
  return reader;
}

DosTextReader::DosTextReader(DosTextReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      buffer_(std::move(other.buffer_)),
      capacity_(std::exchange(other.capacity_, 0)),
      window_(std::move(other.window_)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      next_(std::exchange(other.next_, 0)),
      text_end_(std::exchange(other.text_end_, 0)),
      ctrl_z_(other.ctrl_z_),
      checked_(std::exchange(other.checked_, 0)),
      buffer_offset_(other.buffer_offset_),
      blocks_read_(other.blocks_read_),
      block_(other.block_),
      read_error_(other.read_error_),
      cut_(other.cut_),
      longest_(other.longest_),
      regular_(other.regular_),
      may_map_(other.may_map_),
      window_bytes_(other.window_bytes_),
      map_at_least_(other.map_at_least_),
      level_(other.level_) {
  other.window_.reset();
}

DosTextReader& DosTextReader::operator=(DosTextReader&& other) noexcept {
  if (this != &other) {
    close_fd(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    buffer_ = std::move(other.buffer_);
    capacity_ = std::exchange(other.capacity_, 0);
    window_ = std::move(other.window_);
    other.window_.reset();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    next_ = std::exchange(other.next_, 0);
    text_end_ = std::exchange(other.text_end_, 0);
    ctrl_z_ = other.ctrl_z_;
    checked_ = std::exchange(other.checked_, 0);
    buffer_offset_ = other.buffer_offset_;
    blocks_read_ = other.blocks_read_;
    block_ = other.block_;
    read_error_ = other.read_error_;
    cut_ = other.cut_;
    longest_ = other.longest_;
    regular_ = other.regular_;
    may_map_ = other.may_map_;
    window_bytes_ = other.window_bytes_;
    map_at_least_ = other.map_at_least_;
    level_ = other.level_;
  }
  return *this;
}

DosTextReader::~DosTextReader() {
  close_fd(fd_);
}

bool DosTextReader::fill() {
  if (ctrl_z_) return false;
  if (may_map_) {
    if (const std::optional<bool> got = fill_mapped()) return *got;
  }
  if (next_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + next_, size_ - next_);
    buffer_offset_ += static_cast<std::int64_t>(next_);
    size_ -= next_;
    checked_ = checked_ > next_ ? checked_ - next_ : 0;
    next_ = 0;
  }
  if (capacity_ < size_ + kReaderBlock) {
    const std::size_t capacity = size_ + kReaderBlock + kKeptBytes;
    auto larger = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(larger.get(), buffer_.get(), size_);
    buffer_ = std::move(larger);
    capacity_ = capacity;
  }
  data_ = buffer_.get();
  ssize_t got;
  do {
    // A regular file's read never waits: between blocks the stop flag is enough.
    if (regular_) {
      check_stop();
    } else {
      wait_readable(fd_);
    }
    got = ::read(fd_, buffer_.get() + size_, block_);
  } while (got < 0 && errno == EINTR);
  block_ = std::min(block_ * 2, kReaderBlock);
  if (got < 0 && read_error_ == 0) read_error_ = errno;
  if (got > 0) {
    ++blocks_read_;
    size_ += static_cast<std::size_t>(got);
    longest_ = std::max(longest_, buffer_offset_ + static_cast<std::int64_t>(size_));
  }
  // The bytes already read stay, for what they are worth: the reading has failed.
  if (got == 0 && regular_ && found_cut()) cut_ = true;
  // The Ctrl-Z that may end the text is looked for by whatever reads the new bytes first.
  text_end_ = size_;
  return got > 0;
}

void DosTextReader::use_windows(std::size_t window_bytes) {
  window_bytes_ = window_bytes;
  map_at_least_ = 0;
  may_map_ = regular_ && window_bytes > 0 && !window_ && tell() == 0 && size_ == 0;
}

std::optional<bool> DosTextReader::fill_mapped() {
  const std::int64_t from = tell();
  struct stat st;
  // A page that faulted holds zeros: another program cut the file shorter under the window,
  // and what was delivered since the last window is not the file's.
  if (window_ && window_->faulted()) return cut_short(from);
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return leave_window(from);
  // The file as it is now: a log may grow while it is read. Only the bytes before its size
  // are shown, so that no page past its end is touched unless another program cuts it.
  const auto file_size = static_cast<std::int64_t>(st.st_size);
  // Cut shorter than the window showed it: the last page shows zeros past the new end without
  // a fault.
  if (window_ && file_size < buffer_offset_ + static_cast<std::int64_t>(size_)) {
    return cut_short(from);
  }
  // Cut shorter than it was, past the bytes shown: the records there are gone.
  if (file_size < longest_) return cut_short(from);
  longest_ = file_size;
  if (!window_) {
    if (file_size - from < map_at_least_) return leave_window(from);
    window_ = MappedWindow::reserve(std::max(window_bytes_, 2 * page_size()));
    if (!window_) return leave_window(from);
  }
  check_stop();
  if (file_size <= buffer_offset_ + static_cast<std::int64_t>(size_)) return false;
  // The bytes not delivered yet are shown again at the start of the next stretch, which then
  // reaches past this one's end as long as they are less than half of it.
  if (size_ - next_ >= window_->capacity() / 2) return leave_window(from);
  const auto page = static_cast<std::int64_t>(page_size());
  const std::int64_t start = from / page * page;
  if (!window_->map(fd_, start)) return leave_window(from);
  const std::int64_t checked = buffer_offset_ + static_cast<std::int64_t>(checked_);
  buffer_offset_ = start;
  data_ = window_->data();
  next_ = static_cast<std::size_t>(from - start);
  size_ = static_cast<std::size_t>(
      std::min(file_size - start, static_cast<std::int64_t>(window_->capacity())));
  checked_ = checked > start ? static_cast<std::size_t>(checked - start) : 0;
  text_end_ = size_;
  ++blocks_read_;
  return true;
}

void DosTextReader::drop_window(std::int64_t from) {
  may_map_ = false;
  window_.reset();
  data_ = buffer_.get();
  buffer_offset_ = from;
  size_ = 0;
  next_ = 0;
  checked_ = 0;
  text_end_ = 0;
}

std::optional<bool> DosTextReader::leave_window(std::int64_t from) {
  may_map_ = false;
  if (!window_) return std::nullopt;  // nothing was mapped: the reading goes on as it was
  drop_window(from);
  if (::lseek(fd_, static_cast<off_t>(from), SEEK_SET) < 0) {
    if (read_error_ == 0) read_error_ = errno;
    return false;
  }
  return std::nullopt;
}

bool DosTextReader::found_cut() {
  struct stat st;
  return ::fstat(fd_, &st) == 0 && static_cast<std::int64_t>(st.st_size) < longest_;
}

bool DosTextReader::cut_short(std::int64_t from) {
  cut_ = true;
  drop_window(from);
  return false;
}

FileFailure DosTextReader::failure() const {
  if (read_error_ != 0) return FileFailure{path_, read_error_, {}};
  if (read_failed())
    return FileFailure{path_, 0, "cut shorter by another program while it was read"};
  return FileFailure{path_, 0, {}};
}

void DosTextReader::find_text_end(std::size_t upto) {
  upto = std::min(upto, size_);
  if (ctrl_z_ || checked_ >= upto) return;
  if (const void* z = std::memchr(data_ + checked_, kCtrlZ, upto - checked_)) {
    ctrl_z_ = true;
    text_end_ = static_cast<std::size_t>(static_cast<const char*>(z) - data_);
    checked_ = text_end_;
  } else {
    checked_ = upto;
  }
}

std::int64_t DosTextReader::pass_over_unmarked(std::size_t max_bytes, const PieceMarks& marks,
                                               std::int64_t limit) {
  const char* base = data_;
  const PieceScan scan =
      scan_unmarked_pieces(level_, base + next_, base + text_end_, max_bytes, marks, limit);
  if (scan.ctrl_z != nullptr) {
    ctrl_z_ = true;
    text_end_ = static_cast<std::size_t>(scan.ctrl_z - base);
  }
  checked_ = std::max(checked_, static_cast<std::size_t>(scan.checked - base));
  next_ = static_cast<std::size_t>(scan.stop - base);
  return scan.pieces;
}

PieceView DosTextReader::take(std::size_t raw_bytes, std::size_t text_bytes, bool newline,
                              bool at_end) {
  PieceView piece{{data_ + next_, text_bytes}, newline, at_end};
  next_ += raw_bytes;
  return piece;
}

// The old line read took a byte at a time and looked one byte past a CR for its LF; these
// are its results, decided from as many bytes as it would have looked at, and no more, so
// that a FIFO is not waited on for bytes the old read did not need.
PieceView DosTextReader::read_piece_view(std::size_t max_bytes) {
  for (;;) {
    find_text_end(next_ + max_bytes + 1);
    const char* p = data_ + next_;
    const std::size_t ahead = text_end_ - next_;
    const void* lf = ahead == 0 ? nullptr : std::memchr(p, '\n', std::min(ahead, max_bytes + 1));
    if (lf != nullptr) {
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - p);
      const std::size_t text = at > 0 && p[at - 1] == '\r' ? at - 1 : at;
      if (text < max_bytes) return take(at + 1, text, true, false);
      return take(max_bytes, max_bytes, false, false);
    }
    if (ahead > max_bytes || (ahead == max_bytes && p[max_bytes - 1] != '\r')) {
      return take(max_bytes, max_bytes, false, false);
    }
    if (!fill()) {
      // What is left: the same bytes, unless the reading failed and dropped them.
      const std::size_t left = text_end_ - next_;
      // A CR as the last byte of a full piece is delivered with it, and the piece is whole.
      if (left == max_bytes) return take(max_bytes, max_bytes, false, false);
      return take(left, left, false, true);
    }
  }
}

TextPiece DosTextReader::read_piece(std::size_t max_bytes) {
  const PieceView view = read_piece_view(max_bytes);
  TextPiece piece;
  piece.bytes.reserve(view.text.size() + 1);
  piece.bytes.append(view.text);
  if (view.newline) piece.bytes.push_back('\n');
  piece.at_end = view.at_end;
  return piece;
}

bool DosTextReader::read_at(std::int64_t raw_offset, std::size_t size, std::string& out,
                            int* error) {
  if (error != nullptr) *error = 0;
  out.resize(size);
  std::size_t done = 0;
  while (done < size) {
    check_stop();
    const ssize_t got = ::pread(fd_, out.data() + done, size - done,
                                static_cast<off_t>(raw_offset) + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0 && error != nullptr) *error = errno;
      out.resize(done);
      return got == 0;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool DosTextReader::seek(std::int64_t raw_offset, int* error) {
  if (error != nullptr) *error = 0;
  if (raw_offset < 0 || ::lseek(fd_, static_cast<off_t>(raw_offset), SEEK_SET) < 0) {
    if (error != nullptr) *error = raw_offset < 0 ? EINVAL : errno;
    return false;
  }
  // The file is read from here on as it is now: a page shown before may have changed.
  may_map_ = false;
  window_.reset();
  data_ = buffer_.get();
  size_ = 0;
  next_ = 0;
  text_end_ = 0;
  ctrl_z_ = false;
  checked_ = 0;
  buffer_offset_ = raw_offset;
  block_ = kFirstBlockAfterSeek;
  return true;
}

std::int64_t DosTextReader::file_size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::optional<FileState> file_state(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileState{{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
                   static_cast<std::int64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::optional<std::string> file_bytes_at(const std::string& path, std::int64_t offset,
                                         std::size_t size) {
  // Not waiting for a writer, should the name have become a FIFO since it was looked at.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  DosTextReader reader = DosTextReader::from_fd(fd, path);
  std::string bytes;
  if (!reader.read_at(offset, size, bytes)) return std::nullopt;
  return bytes;
}

FileIdentity DosTextReader::identity() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<DosTextWriter> DosTextWriter::create(const std::string& path, int* error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (error != nullptr) *error = fd < 0 ? errno : 0;
  if (fd < 0) return std::nullopt;
  return DosTextWriter(fd);
}

DosTextWriter::DosTextWriter(DosTextWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      pending_(std::move(other.pending_)),
      error_(other.error_) {}

DosTextWriter& DosTextWriter::operator=(DosTextWriter&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    pending_ = std::move(other.pending_);
    error_ = other.error_;
  }
  return *this;
}

DosTextWriter::~DosTextWriter() {
  close();
}

void append_dos_text(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
}

void DosTextWriter::write(std::string_view text) {
  append_dos_text(pending_, text);
  if (pending_.size() >= kReadBlock) flush();
}

void DosTextWriter::flush() {
  std::size_t done = 0;
  while (error_ == 0 && done < pending_.size()) {
    ssize_t put = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      error_ = put < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  pending_.clear();
}

bool DosTextWriter::close() {
  if (fd_ < 0) return ok();
  flush();
  if (::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  return ok();
}

}  // namespace tavrin
