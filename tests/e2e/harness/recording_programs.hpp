#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace tavrin::e2e {

// Stand-ins for the editor and the decoder that note every run and end at once: a shell
// script for each name in a directory of its own, put first on the program's PATH. A run
// appends one line to a file of its parent process: its arguments, each followed by a TAB.
class RecordingPrograms {
 public:
  // Makes the directory of the scripts and of their notes inside directory.
  explicit RecordingPrograms(const std::string& directory);

  void add(std::string_view name);
  // The environment entry that puts the stand-ins first on the program's PATH.
  std::string path_entry() const;

  // The arguments of each run of the program started by the process parent, in order.
  std::vector<std::vector<std::string>> runs(std::string_view name, pid_t parent) const;

 private:
  std::string bin_;
  std::string notes_;
};

}  // namespace tavrin::e2e
