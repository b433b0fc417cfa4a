#include "harness/run_directory.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace tavrin::e2e {

namespace fs = std::filesystem;

namespace {

// The program built with the tests, or the one TAVRIN_E2E_PROGRAM names (an installed
// package's, as its own tests run the suite against it).
std::string program_under_test() {
  const char* installed = std::getenv("TAVRIN_E2E_PROGRAM");
  return installed != nullptr && installed[0] != '\0' ? installed : TAVRIN_BINARY;
}

}  // namespace

RunDirectory::RunDirectory() {
  fs::copy_file(program_under_test(), program(), fs::copy_options::overwrite_existing);
  fs::permissions(program(), fs::perms::owner_all, fs::perm_options::add);
  write_config({"; written for one end-to-end run"});
  // XDG_STATE_HOME of the run (terminal_session.hpp): there from the start, so that only the
  // read marks' own files come and go.
  fs::create_directory(state_directory());
}

bool RunDirectory::exists(std::string_view name) const {
  return fs::exists(file(name));
}

std::string RunDirectory::work_file(std::string_view name) const {
  // The run directory itself goes first; among several "tavrin-" directories holding the name, the
  // first that the iterator yields wins.
  if (exists(name)) return file(name);
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
    if (entry.is_directory() && entry.path().filename().string().starts_with("tavrin-") &&
        fs::exists(entry.path() / name)) {
      return (entry.path() / name).string();
    }
  }
  return {};
}

bool RunDirectory::work_directory_left() const {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
    if (entry.is_directory() && entry.path().filename().string().starts_with("tavrin-")) {
      return true;
    }
  }
  return false;
}

void RunDirectory::write_config(const std::vector<std::string>& lines) {
  write("tavrin.cfg", dos_lines(lines));
}

void RunDirectory::write(std::string_view name, std::string_view bytes) const {
  testing::write_file(file(name), bytes);
}

bool RunDirectory::write_holes(std::string_view name, std::int64_t size) const {
  const int fd = ::open(file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The file is empty after O_TRUNC, and extending it writes no data, so it has the full length
  // without blocks behind it. A refused size gives false, as a failed open does.
  const bool sparse = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  ::close(fd);
  return sparse;
}

void RunDirectory::copy_fixture(std::string_view name) const {
  fs::copy_file(fs::path(TAVRIN_E2E_FIXTURES) / name, file(name),
                fs::copy_options::overwrite_existing);
}

}  // namespace tavrin::e2e
