#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.hpp"

namespace tavrin::e2e {

// A working directory of its own for one run: a copy of the program, the configuration
// beside it (which the program reads from beside its executable) and the files of the test.
class RunDirectory {
 public:
  // The configuration holds only a comment unless the test writes another.
  RunDirectory();

  std::string program() const { return dir_.file("tavrin"); }
  std::string path() const { return dir_.path().string(); }
  std::string file(std::string_view name) const { return dir_.file(name); }
  bool exists(std::string_view name) const;
  // XDG_STATE_HOME of a run in this directory, and the state file of a log base name there.
  std::string state_directory() const { return file("state"); }
  std::string marks_file(std::string_view base_name) const {
    return state_directory() + "/tavrin/" + std::string(base_name) + ".marks";
  }
  // A work file of the run: in the run's own directory ("tavrin-XXXXXX", made in TMP_DIR,
  // which is the run directory unless the configuration says otherwise), or under its name
  // in the run directory itself. Empty when there is none.
  std::string work_file(std::string_view name) const;
  bool work_file_exists(std::string_view name) const { return !work_file(name).empty(); }
  // Whether a run's own directory of work files is still there.
  bool work_directory_left() const;

  // The configuration, one line each, written as the old system writes text (CR LF).
  void write_config(const std::vector<std::string>& lines);
  void write(std::string_view name, std::string_view bytes) const;
  // A sparse file of size bytes, all holes: it takes the reader seconds to pass over tens of
  // gigabytes, long enough to catch the run reading it. False where the file system holds
  // none.
  bool write_holes(std::string_view name, std::int64_t size) const;
  // A file of tests/e2e/fixtures, copied byte for byte under the name it has there.
  void copy_fixture(std::string_view name) const;

 private:
  testing::TempDir dir_;
};

using testing::dos_lines;

}  // namespace tavrin::e2e
