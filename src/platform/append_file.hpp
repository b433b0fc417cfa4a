#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_text.hpp"

namespace tavrin {

// The number of 80-byte line reads that a DOS text file yields before its end: a line of L
// bytes counts L / 80 + 1 times, a last line without newline L / 80 times. Appended text
// therefore starts on line count + 1. A missing file, or one that is not a regular file, counts
// 0.
int count_lines(const std::string& path);
// The same for a reader, from its position on.
int count_lines(DosTextReader& text);

// A request file opened for appending as the old library's append did: text written goes
// after the file's end, or onto its last byte when that is a Ctrl-Z; '\n' goes out as CR LF.
// The file stays locked (flock, exclusive) from opening to closing, so that runs appending at
// once never interleave, and the text goes out as one piece at close: a failed write leaves
// the file as it was.
class AppendFile {
 public:
  // Appends to the existing file that find_existing names, else creates path as given.
  // Nothing when neither can be opened or the lock cannot be taken; error, where given, then
  // holds the system's error (else 0).
  static std::optional<AppendFile> open(const std::string& path, int* error = nullptr);

  AppendFile(AppendFile&& other) noexcept;
  AppendFile& operator=(AppendFile&& other) noexcept;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  // Closes as close() does, dropping its result.
  ~AppendFile();

  // count_lines of the file's text as it stood when it was opened and locked.
  int line_count() const { return line_count_; }
  // The name the file was opened under, which the editor is then given.
  const std::string& path() const { return path_; }

  void write(std::string_view text);
  // Writes the text and releases the file. On any failure the file is cut back to its old
  // length, its Ctrl-Z put back, and the result is false; error() then says why.
  bool close();
  // The system's error of the write that failed at close(), 0 while none has.
  int error() const { return error_; }

 private:
  AppendFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  bool put_text(int fd);
  void roll_back(int fd) const;

  int fd_ = -1;
  std::string path_;
  std::string pending_;           // the text as it goes on disk, CR LF newlines
  bool regular_ = false;          // only a regular file has an end to look at and cut back to
  std::int64_t old_length_ = 0;   // the file's length when it was opened
  bool replaces_ctrl_z_ = false;  // its last byte is a Ctrl-Z that the text goes over
  int line_count_ = 0;
  int error_ = 0;
};

}  // namespace tavrin
