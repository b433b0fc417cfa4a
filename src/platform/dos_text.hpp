#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_failure.hpp"
#include "platform/line_scan.hpp"
#include "platform/mapped_window.hpp"
#include "platform/piece_scan.hpp"

namespace tavrin {

// One read of a DOS text file, as the old library's line read into a buffer of N + 1 bytes
// delivers it: the bytes up to and including the next newline, never more than N.
struct TextPiece {
  std::string bytes;    // CR LF on disk arrives as one '\n'
  bool at_end = false;  // this read met the end of the file (its last byte or the first Ctrl-Z)

  // The read met the end before delivering a single byte.
  bool nothing() const { return at_end && bytes.empty(); }
  bool ends_line() const { return !bytes.empty() && bytes.back() == '\n'; }
};

// The piece as the old code examined it: a C string, so a NUL byte ends it, without the
// newline that closes it.
std::string_view piece_line(const TextPiece& piece);

// The same piece as a view into the reader's buffer, valid until the next read or seek.
struct PieceView {
  std::string_view text;  // the bytes before the newline that closes the piece, if any
  bool newline = false;   // CR LF or LF on disk
  bool at_end = false;

  bool nothing() const { return at_end && text.empty(); }
};

// Which file a descriptor leads to, to tell whether a name opened again still names it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A regular file as its name finds it now: which file, and how long.
struct FileState {
  FileIdentity identity;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;  // the last change of its bytes
};
// Nothing when the name finds no regular file (gone, or the system does not say).
std::optional<FileState> file_state(const std::string& path);
// The bytes [offset, offset + size) of the regular file the name finds, fewer where it ends;
// nothing when it cannot be read.
std::optional<std::string> file_bytes_at(const std::string& path, std::int64_t offset,
                                         std::size_t size);

// Reads a file in the old system's text mode: CR LF is one newline, a lone CR stays a CR,
// the first Ctrl-Z (0x1A) ends the file. Positions are raw byte offsets of the file.
class DosTextReader {
 public:
  // Opens an existing file through the case-insensitive lookup of file_names.hpp. Where error
  // is given it gets why the file did not open (ENOENT when there is none by the name, EISDIR
  // for a directory, else the system's error), 0 when it opened.
  static std::optional<DosTextReader> open(const std::string& path, int* error = nullptr);
  // Reads a file that is open already, from its first byte, through a duplicate of fd (which
  // shares its offset). Nothing when the system gives no duplicate.
  static std::optional<DosTextReader> duplicate_of(int fd, const std::string& path);
  // Reads a file opened already (with openat, say), which it then owns; path is the name to
  // show for it.
  static DosTextReader from_fd(int fd, std::string path);

  DosTextReader(DosTextReader&& other) noexcept;
  DosTextReader& operator=(DosTextReader&& other) noexcept;
  DosTextReader(const DosTextReader&) = delete;
  DosTextReader& operator=(const DosTextReader&) = delete;
  ~DosTextReader();

  // Reads the next piece of at most max_bytes bytes (max_bytes >= 1).
  TextPiece read_piece(std::size_t max_bytes);
  // The same read without copying the bytes out of the buffer.
  PieceView read_piece_view(std::size_t max_bytes);

  // Passes over the pieces of at most max_bytes that the buffer holds whole, while stop() is
  // false for their bytes (newline removed), and returns how many. It stops before a piece
  // that stop() holds for, or that runs past the buffer or ends the text, for read_piece to
  // take.
  template <typename Stop>
  std::int64_t pass_over_pieces(std::size_t max_bytes, Stop stop) {
    find_text_end(size_);
    std::int64_t pieces = 0;
    const char* start = data_ + next_;
    const char* stopped = pass_whole_pieces(start, data_ + text_end_, max_bytes, stop, pieces);
    next_ += static_cast<std::size_t>(stopped - start);
    return pieces;
  }

  // The same for the pieces that begin with none of the marks' pairs (max_bytes >= 2), at
  // most `limit` of them, a block of the buffer at a time; the Ctrl-Z that ends the text is
  // found in the same pass.
  std::int64_t pass_over_unmarked(std::size_t max_bytes, const PieceMarks& marks,
                                  std::int64_t limit = kNoPieceLimit);

  // How a regular file is taken in from its start: shown a window of window_bytes at a time
  // (rounded up to whole pages, at least two), the page cache's pages mapped in place of
  // copying them, or read a block at a time (0). By default a file longer than a block is
  // mapped in windows of 1 MiB; a window size given maps any regular file, so that tests can
  // put window ends in a small one. A seek reads the file from then on.
  void use_windows(std::size_t window_bytes);
  // Whether the bytes the reader holds are shown through a window onto the file.
  bool mapped() const { return window_.has_value(); }

  // The instructions that the scans use: the processor's best unless a test says otherwise.
  void use_vector_level(VectorLevel level) { level_ = level; }
  VectorLevel vector_level() const { return level_; }

  // Reads size raw bytes from the raw offset into out, at once and without moving the
  // reader; out holds fewer where the file ends. False on a read error, whose errno error
  // gets where given.
  bool read_at(std::int64_t raw_offset, std::size_t size, std::string& out, int* error = nullptr);

  // Raw offset of the next byte that a read will deliver.
  std::int64_t tell() const { return buffer_offset_ + static_cast<std::int64_t>(next_); }

  // Moves to a raw offset that tell() gave. False when the system refuses the move; the
  // reader's position is then unchanged, and error (where given) holds the system's error.
  bool seek(std::int64_t raw_offset, int* error = nullptr);

  // The size of the file now; -1 when it is not a regular file (a FIFO, a device).
  std::int64_t file_size() const;
  // The file it reads; all zero when the system does not say.
  FileIdentity identity() const;
  // How many times the reader has read a block from the file: it changes once per buffer.
  std::uint64_t blocks_read() const { return blocks_read_; }

  // The name under which the file was found on disk.
  const std::string& path() const { return path_; }

  // A read failed (an I/O error), or another program cut the file shorter than it was once
  // it was opened (found at the end of a read, or under a window): the text ended there, not at the
  // file's end, and what was delivered last may not be the file's.
  bool read_failed() const {
    return read_error_ != 0 || cut_ || (window_.has_value() && window_->faulted());
  }
  // The system's error of the first read that failed, 0 while none has (nor for a cut file).
  int read_error() const { return read_error_; }
  // Why the reading failed, for the error message: the path and the system's error or what
  // else happened.
  FileFailure failure() const;

 private:
  DosTextReader(int fd, std::string path, bool regular);
  // Keeps the bytes not yet delivered and reads one more block after them. False when
  // nothing more came: the end of the file, a Ctrl-Z already in the buffer, an error.
  bool fill();
  // The same by mapping the next stretch of a regular file; nothing when the file is to be
  // read from here on instead (its offset is then at tell()).
  std::optional<bool> fill_mapped();
  // Lets the window go and empties the buffer, which then stands at the raw offset `from`.
  void drop_window(std::int64_t from);
  // Reading takes over from the mapping at the raw offset `from`; nothing, or false when the
  // file cannot be read from there.
  std::optional<bool> leave_window(std::int64_t from);
  // The read met the file's end: whether the file is shorter now than it was known to be.
  bool found_cut();
  // The window faulted: the file is now shorter than what was shown of it. Ends the reading
  // (false), which has failed.
  bool cut_short(std::int64_t from);
  // Looks for the Ctrl-Z that ends the text in the buffer's bytes up to `upto`, as far as
  // no scan has looked already.
  void find_text_end(std::size_t upto);
  PieceView take(std::size_t raw_bytes, std::size_t text_bytes, bool newline, bool at_end);

  int fd_ = -1;
  std::string path_;
  std::unique_ptr<char[]> buffer_;  // not cleared: only the bytes read are looked at
  std::size_t capacity_ = 0;
  // A long regular file is shown through a window onto it while it is read from the start;
  // after a seek, or once the file cannot be mapped, it is read into buffer_.
  std::optional<MappedWindow> window_;
  const char* data_ = nullptr;      // the bytes: window_'s or buffer_'s
  std::size_t size_ = 0;            // bytes of data_ that hold the file
  std::size_t next_ = 0;            // index into data_ of the next raw byte
  std::size_t text_end_ = 0;        // the first Ctrl-Z in data_, else size_
  bool ctrl_z_ = false;             // text_end_ is a Ctrl-Z: the text ends there until a seek
  std::size_t checked_ = 0;         // data_ holds no Ctrl-Z before this, unless at text_end_
  std::int64_t buffer_offset_ = 0;  // file offset of data_[0]
  std::uint64_t blocks_read_ = 0;
  std::size_t block_ = 128 * 1024;  // bytes the next read asks for
  int read_error_ = 0;
  bool cut_ = false;  // the file was cut shorter than it was while it was read
  // The most bytes the file was known to hold: at its opening, or read or shown since. A
  // regular file found shorter at its end was cut by another program.
  std::int64_t longest_ = 0;
  bool regular_ = false;  // a regular file: its reads never wait
  bool may_map_ = false;  // the next stretch may be mapped rather than read
  std::size_t window_bytes_ = 1024 * 1024;
  std::int64_t map_at_least_ = 128 * 1024;  // bytes left in the file for a window to be made
  VectorLevel level_ = best_vector_level();
};

// Text as a DOS text file holds it: every '\n' as CR LF, appended to out.
void append_dos_text(std::string& out, std::string_view text);

// Writes a DOS text file: every '\n' goes out as CR LF. Write errors are remembered and
// reported by ok() and close().
class DosTextWriter {
 public:
  // Creates the file anew (truncating one that exists), under the name as given. Where error
  // is given it gets the system's error when the file cannot be created, else 0.
  static std::optional<DosTextWriter> create(const std::string& path, int* error = nullptr);
  // Writes a file opened already, which it then owns.
  static DosTextWriter from_fd(int fd) { return DosTextWriter(fd); }

  DosTextWriter(DosTextWriter&& other) noexcept;
  DosTextWriter& operator=(DosTextWriter&& other) noexcept;
  DosTextWriter(const DosTextWriter&) = delete;
  DosTextWriter& operator=(const DosTextWriter&) = delete;
  ~DosTextWriter();

  void write(std::string_view text);
  bool ok() const { return error_ == 0; }
  // The system's error of the first write (or close) that failed, 0 while none has.
  int error() const { return error_; }
  // Flushes and closes; false when any write failed.
  bool close();

 private:
  explicit DosTextWriter(int fd) : fd_(fd) {}
  void flush();

  int fd_ = -1;
  std::string pending_;
  int error_ = 0;
};

}  // namespace tavrin
