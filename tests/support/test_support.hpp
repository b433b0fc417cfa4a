#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::testing {

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(std::string_view name) const { return (path_ / name).string(); }
  // The directory as a prefix with its closing separator, as directory settings are written.
  std::string prefix() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

void write_file(const std::string& path, std::string_view bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// Joins lines with CR LF after each, the way the old system writes text files.
std::string dos_lines(std::initializer_list<std::string_view> lines);
std::string dos_lines(const std::vector<std::string>& lines);

// The capture log of the parser's worked example: a narrow-layout article (slot 0), a mail
// (slot 1) and a wide-layout article (slot 2) that runs to the end of the log.
std::string worked_example_log();

// Runs body in a child process whose files may grow to limit bytes, a write past it failing
// with EFBIG as on a full disk; the child's exit status, -1 when it did not exit.
int with_file_size_limit(std::size_t limit, const std::function<int()>& body);

// The text of Shift-JIS bytes in UTF-8, to check a literal against the text it stands for.
std::string cp932_to_utf8(std::string_view sjis);

}  // namespace tavrin::testing
