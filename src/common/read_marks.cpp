#include "common/read_marks.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/state_file.hpp"
#include "platform/append_file.hpp"
#include "platform/directory.hpp"
#include "platform/replace_file.hpp"
#include "platform/write_all.hpp"

namespace tavrin {

namespace {

constexpr std::string_view kHeading = "# tavrin read marks";
constexpr std::string_view kHeadingLine =
    "# tavrin read marks: SIG, number, date, time and sender ID of each record read, a TAB "
    "between them (Shift-JIS bytes; \\xHH for a control byte or a backslash)\n";
// Years of daily reading stay far below it; a file beyond it is not one of ours.
constexpr off_t kLargestFile = 256 * 1024 * 1024;

std::optional<RecordIdentity> parse_line(std::string_view line) {
  std::string_view fields[5];
  std::size_t n = 0;
  for (;;) {
    const std::size_t tab = line.find('\t');
    if (n == 4) {
      if (tab != std::string_view::npos) return std::nullopt;
      fields[n++] = line;
      break;
    }
    if (tab == std::string_view::npos) return std::nullopt;
    fields[n++] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  std::optional<std::string> parts[5];
  for (std::size_t i = 0; i < 5; ++i) {
    parts[i] = state_field(fields[i]);
    if (!parts[i]) return std::nullopt;
  }
  return RecordIdentity{std::move(*parts[0]), std::move(*parts[1]), std::move(*parts[2]),
                        std::move(*parts[3]), std::move(*parts[4])};
}

// The whole of a regular file, at most kLargestFile bytes.
}  // namespace

std::string marks_file_name(std::string_view base_name) {
  std::string name(base_name);
  name += ".marks";
  return name;
}

namespace {

void append_record(std::string& out, const RecordIdentity& r) {
  append_state_field(out, r.sig, true);
  for (const std::string* field : {&r.num, &r.date, &r.time, &r.sender_id}) {
    out += '\t';
    append_state_field(out, *field, false);
  }
  out += '\n';
}

}  // namespace

std::string format_marks(const std::vector<RecordIdentity>& records) {
  std::string out(kHeadingLine);
  for (const RecordIdentity& r : records)
    append_record(out, r);
  return out;
}

ParsedMarks parse_marks(std::string_view bytes) {
  ParsedMarks parsed;
  int number = 0;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (number == 1) {
      if (!line.starts_with(kHeading)) {
        parsed.bad_line = 1;
        return parsed;
      }
      continue;
    }
    if (line.empty() || line.front() == '#') continue;
    std::optional<RecordIdentity> record = parse_line(line);
    if (!record) {
      parsed.bad_line = number;
      return parsed;
    }
    parsed.records.push_back(std::move(*record));
  }
  return parsed;
}

bool ReadMarks::Stamp::operator==(const Stamp& o) const {
  return device == o.device && inode == o.inode && size == o.size &&
         modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
}

ReadMarks::Stamp ReadMarks::stamp_of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

ReadMarks::File& ReadMarks::file_of(std::string_view base_name) {
  const std::string key(base_name);
  if (auto it = files_.find(key); it != files_.end()) return it->second;
  File& file = files_[key];
  file.name = marks_file_name(base_name);
  if (directory_.empty()) return file;
  FileFailure failure;
  std::optional<OpenDirectory> directory = OpenDirectory::open(directory_, failure);
  if (!directory) {
    // Not made yet: no marks so far.
    if (failure.error == ENOENT) return file;
    refuse(file, {MarksTrouble::Kind::unreadable, failure});
    return file;
  }
  refresh(file, *directory);
  return file;
}

void ReadMarks::refuse(File& file, MarksTrouble trouble) {
  file.refused = true;
  file.failure = trouble.failure;
  troubles_.push_back(std::move(trouble));
}

bool ReadMarks::refresh(File& file, const OpenDirectory& directory) {
  struct stat st;
  if (::fstatat(directory.fd(), file.name.c_str(), &st, 0) != 0) {
    if (errno == ENOENT) {
      file.lines.clear();
      file.on_file.clear();
      file.stamp.reset();
      return true;
    }
    refuse(file,
           {MarksTrouble::Kind::unreadable, FileFailure{directory.path_of(file.name), errno, {}}});
    return false;
  }
  if (file.stamp && *file.stamp == stamp_of(st)) return true;

  const std::string path = directory.path_of(file.name);
  FileFailure failure;
  const int fd = directory.open_entry(file.name, O_RDONLY, 0, failure);
  std::string bytes;
  bool read = fd >= 0;
  if (read && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    failure = {path, S_ISREG(st.st_mode) ? errno : 0, "not a regular file"};
    read = false;
  }
  if (read) {
    failure = {path, 0, {}};
    read = read_state_bytes(fd, bytes, kLargestFile, failure);
    if (!read && failure.error == 0) failure.reason = "too large for a file of read marks";
  }
  if (fd >= 0) ::close(fd);
  if (!read) {
    refuse(file, {MarksTrouble::Kind::unreadable, failure});
    return false;
  }
  ParsedMarks parsed = parse_marks(bytes);
  if (parsed.bad_line != 0) {
    refuse(file, {MarksTrouble::Kind::not_understood,
                  FileFailure{path, 0,
                              "line " + std::to_string(parsed.bad_line) +
                                  " is not a read mark; the file is left as it is"},
                  parsed.bad_line});
    return false;
  }
  file.lines.clear();
  file.on_file.clear();
  for (RecordIdentity& r : parsed.records) {
    if (file.on_file.insert(r).second) file.lines.push_back(std::move(r));
  }
  file.stamp = stamp_of(st);
  return true;
}

bool ReadMarks::is_read(std::string_view base_name, const RecordIdentity& record) {
  const File& file = file_of(base_name);
  if (auto it = file.change.find(record); it != file.change.end()) return it->second;
  return file.on_file.contains(record);
}

bool ReadMarks::set_read(std::string_view base_name, const RecordIdentity& record, bool read) {
  if (is_read(base_name, record) == read) return false;
  File& file = file_of(base_name);
  const auto [it, fresh] = file.change.try_emplace(record, read);
  if (fresh) {
    file.changed.push_back(record);
  } else {
    it->second = read;
  }
  return true;
}

bool ReadMarks::write(File& file) {
  if (directory_.empty()) {
    file.failure = {file.name, 0, "neither XDG_STATE_HOME nor HOME says where it goes"};
    if (!no_place_told_) troubles_.push_back({MarksTrouble::Kind::no_place, file.failure});
    no_place_told_ = true;
    return false;
  }
  const auto failed = [&](const FileFailure& failure) {
    file.failure = failure;
    if (!file.failure_told) troubles_.push_back({MarksTrouble::Kind::not_saved, failure});
    file.failure_told = true;
    return false;
  };
  FileFailure failure;
  std::optional<OpenDirectory> directory = make_directories(directory_, 0700, failure);
  if (!directory) return failed(failure);
  // The lock's own file beside the state file: the rename that replaces the state file gives
  // the name a new inode, which another run's lock on the old one would not keep out.
  std::optional<RequestLock> lock = RequestLock::open(directory->path_of(file.name), failure);
  if (!lock || !lock->take(failure)) return failed(failure);
  if (!refresh(file, *directory)) return false;

  // The file's lines without the marks this run took off, then the marks it set that the
  // file lacks; written straight from what is kept, since a year of marks is some megabytes.
  const auto stays = [&](const RecordIdentity& r) {
    const auto it = file.change.find(r);
    return it == file.change.end() || it->second;
  };
  std::string bytes(kHeadingLine);
  for (const RecordIdentity& r : file.lines) {
    if (file.change.empty() || stays(r)) append_record(bytes, r);
  }
  for (const RecordIdentity& r : file.changed) {
    if (file.change.at(r) && !file.on_file.contains(r)) append_record(bytes, r);
  }
  const bool replaced = replace_file(
      *directory, file.name, 0600,
      [&](int fd, FileFailure& why) {
        if (write_all(fd, bytes)) return true;
        why.error = errno;
        return false;
      },
      failure);
  if (!replaced) return failed(failure);

  std::erase_if(file.lines, [&](const RecordIdentity& r) {
    if (stays(r)) return false;
    file.on_file.erase(r);
    return true;
  });
  for (const RecordIdentity& r : file.changed) {
    if (file.change.at(r) && file.on_file.insert(r).second) file.lines.push_back(r);
  }
  file.changed.clear();
  file.change.clear();
  file.failure_told = false;
  struct stat st;
  if (::fstatat(directory->fd(), file.name.c_str(), &st, 0) == 0) {
    file.stamp = stamp_of(st);
  } else {
    file.stamp.reset();
  }
  return true;
}

bool ReadMarks::save() {
  bool all = true;
  for (auto& [base, file] : files_) {
    if (file.refused || file.changed.empty()) continue;
    if (!write(file)) all = false;
  }
  return all;
}

std::vector<FileFailure> ReadMarks::unsaved() const {
  std::vector<FileFailure> failures;
  for (const auto& [base, file] : files_) {
    if (!file.changed.empty()) failures.push_back(file.failure);
  }
  return failures;
}

std::optional<MarksTrouble> ReadMarks::take_trouble() {
  if (troubles_.empty()) return std::nullopt;
  MarksTrouble trouble = std::move(troubles_.front());
  troubles_.pop_front();
  return trouble;
}

}  // namespace tavrin
