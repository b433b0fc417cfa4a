#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/directory.hpp"
#include "platform/dos_text.hpp"
#include "platform/file_failure.hpp"

namespace tavrin {

// The number of 80-byte line reads that a DOS text file yields before its end: a line of L
// bytes counts L / 80 + 1 times, a last line without newline L / 80 times. Appended text
// therefore starts on line count + 1. A missing file, or one that is not a regular file, counts
// 0.
std::int64_t count_lines(const std::string& path);
// The same for a reader, from its position on.
std::int64_t count_lines(DosTextReader& text);

// count_lines worked out from a file's raw bytes, given in pieces as they are read: CR LF is
// one newline, the first Ctrl-Z ends the text.
class LineCounter {
 public:
  void feed(std::string_view bytes);
  // The count of the bytes fed so far, as though the file ended there.
  std::int64_t count() const { return lines_ + line_bytes_ / kPiece; }

 private:
  static constexpr std::int64_t kPiece = 80;

  std::int64_t lines_ = 0;       // reads of the lines ended so far
  std::int64_t line_bytes_ = 0;  // bytes of the line going on, a CR at its end included
  bool cr_last_ = false;         // its last byte is a CR, which a LF after it would take away
  bool ended_ = false;           // a Ctrl-Z came
};

// The lock of a request file, taken by every run before it appends to the file and held while
// the editor it then starts has the file, so that nothing appended meanwhile can be saved over.
// It is a lock file of its own beside the request file (".NAME.lock"): an editor that saves by
// writing a new file, or a replacement by rename, changes the request file's inode, and any
// descriptor of a file closed drops a fcntl lock on it. The lock file is made with the care of
// every file in a directory others may write: a link planted under its name is not followed,
// and only a regular file serves.
class RequestLock {
 public:
  enum class Taken { yes, busy, failed };

  // Opens the directory of the request file that path names (found ignoring ASCII case, as
  // find_existing does) and the lock file beside it, made when missing. Does not lock.
  static std::optional<RequestLock> open(const std::string& path, FileFailure& failure);

  RequestLock(RequestLock&& other) noexcept;
  RequestLock& operator=(RequestLock&& other) noexcept;
  RequestLock(const RequestLock&) = delete;
  RequestLock& operator=(const RequestLock&) = delete;
  // Releases the lock.
  ~RequestLock();

  // Takes the lock unless another holds it (busy); failed, with the failure, when the system
  // refuses.
  Taken try_take(FileFailure& failure);
  // Waits until the lock is free and takes it.
  bool take(FileFailure& failure);
  void release();
  bool held() const { return held_; }

  const OpenDirectory& directory() const { return directory_; }
  // The request file's name in its directory, and its path as the editor is given it.
  const std::string& file_name() const { return name_; }
  std::string file_path() const { return directory_.path_of(name_); }

 private:
  RequestLock(OpenDirectory directory, std::string name)
      : directory_(std::move(directory)), name_(std::move(name)) {}

  OpenDirectory directory_;
  std::string name_;
  int fd_ = -1;
  bool held_ = false;
};

// Appends text ('\n' going out as CR LF) to the request file of a lock that is held, as the
// old library's append did but at the file's end as it is when the text is written, not as it
// was when the file was opened: programs that do not take the lock (the terminal program, the
// user's own >>) may have appended meanwhile, or cut the file. The text goes out in one
// write with O_APPEND; when the file ends with a Ctrl-Z, all but the first byte so, and the
// first byte then onto the Ctrl-Z if it still stands right before them (appending cannot
// change it any more); else the text is taken back and appended after what is there (a text
// of a single byte, which cannot be cut in two so, goes after the Ctrl-Z). Nothing
// is ever written below the end the write itself found. In a directory others can write, a
// file of another user is refused. Afterwards the path is checked still to name the file written
// (an editor or a rename may have put another file under it), and the text is appended again to
// that one.
//
// The result is the line the text begins on, counted (count_lines) from the bytes before it
// as they are in the file. On a failure the text is taken back and the file is as it was, a
// file the run created removed again; where that is not possible either, the failure says
// what the file holds.
// Where an append put its bytes, as they went out (CR LF), to tell afterwards whether they
// are still the file's last bytes as written.
struct AppendedBytes {
  std::int64_t start = -1;   // the offset of the first byte
  std::string bytes;         // as they are in the file
  bool over_ctrl_z = false;  // the first went onto the file's closing Ctrl-Z
  bool created = false;      // the append made the file
};

std::optional<std::int64_t> append_to_request_file(const RequestLock& lock, std::string_view text,
                                                   FileFailure& failure,
                                                   AppendedBytes* appended = nullptr);

// Whether the request file of the lock ends with the appended bytes, unchanged, where they were
// put: nothing was written into them or after them.
bool appended_bytes_last(const RequestLock& lock, const AppendedBytes& appended);

enum class TakenBack { yes, changed, failed };

// Takes the appended bytes back out of the request file of a lock that is held, if it still
// ends with them unchanged: the file is cut to where they began, and a Ctrl-Z they went onto
// is put back; a file the append made goes again. changed when the file is otherwise (nothing is
// done); failed, with the failure, when the system refused (the file is then as it was, or the
// failure says what it holds).
TakenBack take_back_appended(const RequestLock& lock, const AppendedBytes& appended,
                             FileFailure& failure);

// Whether the request file of a lock holds line (without its newline) as one of its lines,
// read as DOS text up to its first Ctrl-Z. A file that is missing, or cannot be read, or is
// no regular file, holds none.
bool request_file_holds_line(const RequestLock& lock, std::string_view line);

}  // namespace tavrin
