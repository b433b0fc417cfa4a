/*
 * Finds files under names typed in either case, splits paths and file names, lists a directory's
 * entries by prefix, and asks the system for the current directory and the executable's path. The
 * case-insensitive lookup tries a path as typed first and reads directories only for components
 * that do not exist that way. Directory prefixes keep their closing '/', so a name can be appended
 * directly. Failures come back as empty or fallback values, not as exceptions or messages.
 */
#include "platform/file_names.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

namespace tavrin {

namespace {

// Only A to Z change, whatever the locale; other bytes must match exactly.
char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of the directory (a prefix ending in '/', or empty for the current one) whose name
// equals name ignoring ASCII case; the first in byte order should there be several.
std::optional<std::string> entry_ignoring_case(const std::string& directory,
                                               std::string_view name) {
  // A directory lists these two as well, but they are no names to search for.
  if (name == "." || name == "..") return std::nullopt;
  DIR* d = ::opendir(directory.empty() ? "." : directory.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(d)) {
    std::string_view candidate = entry->d_name;
    // readdir gives no fixed order, so the smallest name is kept: of "Log" and "log", "Log" wins.
    if (same_ignoring_case(candidate, name) && (!best || candidate < *best)) {
      // An owned copy, since the next readdir may overwrite the entry that candidate points into.
      best = std::string(candidate);
    }
  }
  ::closedir(d);
  return best;
}

}  // namespace

std::string_view last_component(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// With last_component this splits a path without loss: "a/b" gives "a/" and "b". Both are views
// into the caller's string.
std::string_view directory_part(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}

// "a.tar.gz" gives 1, the first dot and not the last; ".profile" gives npos, as its only dot is a
// leading one.
std::size_t extension_dot(std::string_view name) {
  const std::size_t start = name.find_first_not_of('.');
  if (start == std::string_view::npos) return std::string_view::npos;
  return name.find('.', start);
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return same_ignoring_case(a, b);
}

std::optional<std::string> find_existing(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (exists(path)) return path;
  // Component by component: each part taken as typed where it exists, else the entry of its
  // directory that matches it ignoring case.
  std::string resolved = path.front() == '/' ? "/" : "";
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t slash = path.find('/', start);
    const bool last = slash == std::string::npos;
    const std::string_view part =
        std::string_view(path).substr(start, last ? std::string::npos : slash - start);
    start = last ? path.size() : slash + 1;
    if (part.empty()) continue;  // "a//b" and a leading "/"
    std::string candidate = resolved + std::string(part);
    if (!exists(candidate)) {
      // resolved already holds the names found so far: for "LOGS/A.TXT" with logs/a.txt on disk,
      // "A.TXT" is looked up in "logs/". An earlier choice is not revisited when a later part
      // fails.
      std::optional<std::string> entry = entry_ignoring_case(resolved, part);
      if (!entry) return std::nullopt;
      candidate = resolved + *entry;
    }
    resolved = std::move(candidate);
    if (!last) resolved += '/';
  }
  // A matched entry may still be a dangling link, or a file where the path ended in '/'.
  if (!exists(resolved)) return std::nullopt;
  return resolved;
}

std::vector<std::string> names_beginning(const std::string& directory, std::string_view start) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return names;
  const bool hidden = start.starts_with('.');
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !name.starts_with(start)) continue;
    if (name.starts_with('.') && !hidden) continue;
    std::string found(name);
    struct stat st;
    // Flag 0 follows links, so a link to a directory gets the '/' too; an entry that cannot be
    // examined is listed without it.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) found += '/';
    names.push_back(std::move(found));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string current_directory_prefix() {
  std::vector<char> buf(PATH_MAX);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    // ERANGE means the buffer was too small, and only that is worth another try.
    if (errno != ERANGE) return "./";
    buf.resize(buf.size() * 2);
  }
  std::string dir = buf.data();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string executable_path(const char* argv0) {
  std::vector<char> buf(PATH_MAX);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return argv0 != nullptr ? argv0 : "";
    // readlink cuts a long path silently and adds no terminator, so a full buffer may hold only
    // part of it: grow and ask again.
    if (static_cast<std::size_t>(n) < buf.size())
      return std::string(buf.data(), static_cast<std::size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

}  // namespace tavrin
