/*
 * Writes small shell scripts that take the place of real programs and reads back what they noted.
 * add puts a script into the bin directory, path_entry makes the program find it there, and runs
 * parses the notes. The script and runs must agree on the note file's name, which is the script's
 * name, a dot and the parent's pid, and on the TAB after each argument.
 */
#include "harness/recording_programs.hpp"

#include <filesystem>
#include <fstream>

#include "support/test_support.hpp"

namespace tavrin::e2e {

namespace fs = std::filesystem;

RecordingPrograms::RecordingPrograms(const std::string& directory)
    : bin_(directory + "/stand-ins"), notes_(directory + "/stand-in-notes") {
  fs::create_directories(bin_);
  fs::create_directories(notes_);
}

void RecordingPrograms::add(std::string_view name) {
  // One printf, so that the note goes out in a single write even while other runs note.
  const std::string script =
      "#!/bin/sh\n"
      "line=\n"
      "for a in \"$@\"; do line=\"$line$a\t\"; done\n"
      "printf '%s\\n' \"$line\" >>'" +
      notes_ + "/" + std::string(name) + ".'$PPID\n";
  const std::string path = bin_ + "/" + std::string(name);
  testing::write_file(path, script);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                            fs::perms::group_read | fs::perms::others_read);
}

std::string RecordingPrograms::path_entry() const {
  return "PATH=" + bin_ + ":/usr/bin:/bin";
}

std::vector<std::vector<std::string>> RecordingPrograms::runs(std::string_view name,
                                                              pid_t parent) const {
  std::vector<std::vector<std::string>> runs;
  std::ifstream notes(notes_ + "/" + std::string(name) + "." + std::to_string(parent));
  std::string line;
  while (std::getline(notes, line)) {
    std::vector<std::string> arguments;
    std::size_t at = 0;
    // Each TAB closes an argument, so empty ones survive: "-v", TAB, TAB gives "-v" and "", and an
    // empty line is a run without arguments.
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', at)) {
      arguments.push_back(line.substr(at, tab - at));
      at = tab + 1;
    }
    runs.push_back(std::move(arguments));
  }
  return runs;
}

}  // namespace tavrin::e2e
