#include "common/read_marks.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <dirent.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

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
// The first line of a file of marks that waited for the lock at the end of a run; each line
// after it is + (read) or - (not read) and a mark as the state file writes it.
constexpr std::string_view kWaitingHeading = "# tavrin read marks waiting for the lock";
constexpr std::string_view kWaitingSuffix = ".waiting";
// A run's own changes are a few thousand marks at most: a larger waiting file is none of ours,
// and its marks would be held one by one.
constexpr off_t kLargestWaitingFile = 1024 * 1024;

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

// A name for the marks of a run that waited for the lock, after those of earlier runs when
// the names are sorted: the time in nanoseconds, the run's process and a count.
std::string waiting_file_name(std::string_view state_file, int count) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, ".%010lld%09ld-%d-%d", static_cast<long long>(now.tv_sec),
                static_cast<long>(now.tv_nsec), static_cast<int>(::getpid()), count);
  return std::string(state_file) + stamp + std::string(kWaitingSuffix);
}

}  // namespace

std::string marks_file_name(std::string_view base_name) {
  std::string name(base_name);
  name += ".marks";
  return name;
}

namespace {

void append_record(std::string& out, const RecordIdentity& r, bool line_end = true) {
  append_state_field(out, r.sig, true);
  for (const std::string* field : {&r.num, &r.date, &r.time, &r.sender_id}) {
    out += '\t';
    append_state_field(out, *field, false);
  }
  if (line_end) out += '\n';
}

// A record's mark as its line in the state file, without the LF.
std::string line_of(const RecordIdentity& r) {
  std::string line;
  append_record(line, r, false);
  return line;
}

// A line of a state file in the form it is written in: fields escaped where they must be
// and nowhere else, so that one mark has one line. Never longer than the line read.
bool written_form(std::string_view line, std::string& out) {
  std::optional<RecordIdentity> record = parse_line(line);
  if (!record) return false;
  out.clear();
  append_record(out, *record, false);
  return true;
}

}  // namespace

std::string format_marks(const std::vector<RecordIdentity>& records) {
  std::string out(kHeadingLine);
  for (const RecordIdentity& r : records)
    append_record(out, r);
  return out;
}

// bad_line counts from 1 and stays 0 when every line is understood; parsing stops at the first bad
// one. An empty file is valid and holds no records.
ParsedMarks parse_marks(std::string_view bytes) {
  ParsedMarks parsed;
  int number = 0;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // A last line without a newline is still parsed; end is npos then, and npos + 1 would remove
    // nothing.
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

// The marks' lines.

std::string_view MarkLines::line(std::size_t i) const {
  const std::size_t start = starts_[i];
  const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
  return std::string_view(text_).substr(start, end - start);
}

std::uint32_t MarkLines::find(std::string_view line) const {
  if (slots_.empty()) return kNone;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = std::hash<std::string_view>{}(line)&mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = slots_[slot];
    if (entry == 0) return kNone;
    const std::size_t start = starts_[entry - 1];
    if (text_.size() - start > line.size() && text_[start + line.size()] == '\n' &&
        text_.compare(start, line.size(), line) == 0) {
      return entry - 1;
    }
  }
}

void MarkLines::put(std::uint32_t entry) {
  const std::size_t start = starts_[entry];
  const std::size_t end = text_.find('\n', start);
  const std::string_view line = std::string_view(text_).substr(start, end - start);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = std::hash<std::string_view>{}(line)&mask;
  while (slots_[slot] != 0)
    slot = (slot + 1) & mask;
  slots_[slot] = entry + 1;
}

void MarkLines::grow() {
  // At most half the slots in use, so that a search meets an empty one soon.
  if (slots_.size() >= 2 * (starts_.size() + 1)) return;
  std::size_t size = slots_.empty() ? 64 : slots_.size();
  while (size < 2 * (starts_.size() + 1))
    size *= 2;
  slots_.assign(size, 0);
  for (std::uint32_t entry = 0; entry < starts_.size(); ++entry)
    put(entry);
}

bool MarkLines::add(std::string_view line) {
  if (contains(line)) return false;
  const std::string copy(line);  // it may be one of the lines, which the append moves
  starts_.push_back(static_cast<std::uint32_t>(text_.size()));
  text_ += copy;
  text_ += '\n';
  if (slots_.size() < 2 * (starts_.size() + 1)) {
    grow();
  } else {
    put(static_cast<std::uint32_t>(starts_.size() - 1));
  }
  return true;
}

void MarkLines::adopt(std::string text) {
  clear();
  text_ = std::move(text);
  std::size_t lines = 0;
  for (char c : text_)
    lines += c == '\n' ? 1 : 0;
  starts_.reserve(lines);
  std::size_t slots = 64;
  while (slots < 2 * (lines + 1))
    slots *= 2;
  slots_.assign(slots, 0);
  // A repeat is left out, the lines after it moved up over it.
  std::size_t write = 0;
  for (std::size_t read = 0; read < text_.size();) {
    const std::size_t end = text_.find('\n', read);
    const std::size_t length = end + 1 - read;
    if (find(std::string_view(text_).substr(read, length - 1)) == kNone) {
      if (write != read) std::memmove(&text_[write], &text_[read], length);
      starts_.push_back(static_cast<std::uint32_t>(write));
      put(static_cast<std::uint32_t>(starts_.size() - 1));
      write += length;
    }
    read = end + 1;
  }
  text_.resize(write);
}

void MarkLines::clear() {
  text_.clear();
  text_.shrink_to_fit();
  std::vector<std::uint32_t>().swap(starts_);
  std::vector<std::uint32_t>().swap(slots_);
}

namespace {

// The marks of a state file's bytes (its heading line checked) into lines, in the written
// form and each once; the file's own bytes are reused for them, so that no more than the file
// is held beside the table. The first line that is no mark (counted from 1), 0 when every line
// is one.
int take_marks(std::string bytes, MarkLines& lines) {
  // Each line is rewritten over the bytes it comes from in its written form, which is never
  // longer than it was.
  std::size_t write = 0;
  std::size_t read = 0;
  int number = 0;
  std::string form;
  while (read < bytes.size()) {
    std::size_t end = bytes.find('\n', read);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line = std::string_view(bytes).substr(read, end - read);
    read = end + 1;
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (number == 1) {
      if (!line.starts_with(kHeading)) return 1;
      continue;
    }
    if (line.empty() || line.front() == '#') continue;
    if (!written_form(line, form)) return number;
    bytes.replace(write, form.size(), form);
    write += form.size();
    if (write < bytes.size()) {
      bytes[write] = '\n';
    } else {
      bytes.push_back('\n');
    }
    ++write;
  }
  bytes.resize(write);
  lines.adopt(std::move(bytes));
  return 0;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long day_number(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int year_of_era = y - era * 400;
  const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return static_cast<long>(era) * 146097 + day_of_era - 719468;
}

}  // namespace

std::optional<long> record_day(std::string_view date, int this_year) {
  if (date.size() != 8 || date[2] != '/' || date[5] != '/') return std::nullopt;
  int parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    const char tens = date[static_cast<std::size_t>(i) * 3];
    const char ones = date[static_cast<std::size_t>(i) * 3 + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return std::nullopt;
    parts[i] = (tens - '0') * 10 + (ones - '0');
  }
  if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31) return std::nullopt;
  int year = this_year - this_year % 100 + parts[0];
  if (year > this_year + 10) year -= 100;
  if (year <= this_year - 90) year += 100;
  return day_number(year, parts[1], parts[2]);
}

ReadMarks::ReadMarks(std::string directory, MarksLifetime lifetime)
    : directory_(std::move(directory)),
      days_(lifetime.days),
      today_(day_number(lifetime.today.year, lifetime.today.month, lifetime.today.day)),
      this_year_(lifetime.today.year) {}

std::optional<long> ReadMarks::day_of(std::string_view line) const {
  const std::size_t number = line.find('\t');
  const std::size_t date = number == std::string_view::npos ? number : line.find('\t', number + 1);
  if (date == std::string_view::npos) return std::nullopt;
  const std::size_t time = line.find('\t', date + 1);
  if (time == std::string_view::npos) return std::nullopt;
  return record_day(line.substr(date + 1, time - date - 1), this_year_);
}

std::string ReadMarks::lasting(const std::string& body) const {
  const auto each_line = [&](auto&& take) {
    for (std::size_t at = 0; at < body.size();) {
      const std::size_t lf = body.find('\n', at);
      const std::size_t end = lf == std::string::npos ? body.size() : lf + 1;
      take(std::string_view(body.data() + at, end - at));
      at = end;
    }
  };
  std::optional<long> newest;
  each_line([&](std::string_view line) {
    if (const std::optional<long> day = day_of(line); day && (!newest || *day > *newest))
      newest = day;
  });
  if (!newest) return body;
  const long first_kept = std::min(*newest, today_) - days_;
  std::string kept;
  kept.reserve(body.size());
  each_line([&](std::string_view line) {
    const std::optional<long> day = day_of(line);
    if (!day || *day >= first_kept) kept += line;
  });
  return kept;
}

// Equal stamps let refresh skip reading the file. The inode is compared as well because a save
// replaces the file instead of writing into it.
bool ReadMarks::Stamp::operator==(const Stamp& o) const {
  return device == o.device && inode == o.inode && size == o.size &&
         modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
}

ReadMarks::Stamp ReadMarks::stamp_of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

std::optional<OpenDirectory> ReadMarks::open_directory(bool make, bool& missing) {
  missing = false;
  if (place_refused_) return std::nullopt;
  FileFailure failure;
  std::optional<OpenDirectory> directory =
      make ? make_directories(directory_, 0700, failure) : OpenDirectory::open(directory_, failure);
  if (!directory) {
    missing = !make && failure.error == ENOENT;
    place_failure_ = failure;
    return std::nullopt;
  }
  // A directory others may change: the marks are kept for the run instead.
  const char* why = state_directory_refusal(*directory);
  if (why == nullptr) return directory;
  place_refused_ = true;
  std::string path = directory->prefix();
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  place_failure_ = {path, 0, std::string(why) + "; the read marks are kept for this run alone"};
  troubles_.push_back({MarksTrouble::Kind::refused_place, place_failure_});
  return std::nullopt;
}

ReadMarks::File& ReadMarks::file_of(std::string_view base_name) {
  const std::string key(base_name);
  if (auto it = files_.find(key); it != files_.end()) return it->second;
  File& file = files_[key];
  file.name = marks_file_name(base_name);
  if (directory_.empty()) return file;
  bool missing = false;
  std::optional<OpenDirectory> directory = open_directory(false, missing);
  if (!directory) {
    // Not made yet: no marks so far.
    if (missing) return file;
    file.refused = true;
    file.failure = place_failure_;
    if (!place_refused_) troubles_.push_back({MarksTrouble::Kind::unreadable, place_failure_});
    return file;
  }
  refresh(file, *directory);
  return file;
}

void ReadMarks::refuse(File& file, MarksTrouble trouble) {
  file.refused = true;
  // Copied before the move on the next line empties trouble.
  file.failure = trouble.failure;
  troubles_.push_back(std::move(trouble));
}

bool ReadMarks::refresh(File& file, const OpenDirectory& directory) {
  struct stat st;
  if (::fstatat(directory.fd(), file.name.c_str(), &st, 0) != 0) {
    if (errno == ENOENT) {
      file.lines.clear();
      file.stamp.reset();
      merge_waiting(file, directory);
      return true;
    }
    refuse(file,
           {MarksTrouble::Kind::unreadable, FileFailure{directory.path_of(file.name), errno, {}}});
    return false;
  }
  if (file.stamp && *file.stamp == stamp_of(st)) {
    merge_waiting(file, directory);
    return true;
  }

  const std::string path = directory.path_of(file.name);
  FileFailure failure;
  const int fd = directory.open_entry(file.name, O_RDONLY, 0, failure);
  std::string bytes;
  bool read = fd >= 0;
  if (read && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    failure = {path, S_ISREG(st.st_mode) ? errno : 0, "not a regular file"};
    read = false;
  }
  if (read && st.st_size > kLargestMarksFile) {
    ::close(fd);
    refuse(file, {MarksTrouble::Kind::too_large,
                  FileFailure{path, 0,
                              "larger than " + std::to_string(kLargestMarksFile >> 20) +
                                  " MiB; the file is left as it is"}});
    return false;
  }
  if (read) {
    failure = {path, 0, {}};
    bytes.reserve(static_cast<std::size_t>(st.st_size) + 1);
    read = read_state_bytes(fd, bytes, kLargestMarksFile, failure);
    if (!read && failure.error == 0) failure.reason = "too large for a file of read marks";
  }
  if (fd >= 0) ::close(fd);
  if (!read) {
    refuse(file, {MarksTrouble::Kind::unreadable, failure});
    return false;
  }
  if (const int bad_line = take_marks(std::move(bytes), file.lines); bad_line != 0) {
    file.lines.clear();
    refuse(file, {MarksTrouble::Kind::not_understood,
                  FileFailure{path, 0,
                              "line " + std::to_string(bad_line) +
                                  " is not a read mark; the file is left as it is"},
                  bad_line});
    return false;
  }
  file.stamp = stamp_of(st);
  merge_waiting(file, directory);
  return true;
}

void ReadMarks::note_change(File& file, std::string line, bool read, bool own) {
  const auto [it, fresh] = file.change.try_emplace(line, read);
  if (fresh) {
    file.changed.push_back(std::move(line));
  } else if (own) {
    it->second = read;
  }
}

void ReadMarks::merge_waiting(File& file, const OpenDirectory& directory) {
  const int fd = ::openat(directory.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* entries = ::fdopendir(fd);
  if (entries == nullptr) {
    ::close(fd);
    return;
  }
  const std::string prefix = file.name + ".";
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name.size() > prefix.size() + kWaitingSuffix.size() && name.starts_with(prefix) &&
        name.ends_with(kWaitingSuffix) &&
        std::find(file.merged.begin(), file.merged.end(), name) == file.merged.end()) {
      names.emplace_back(name);
    }
  }
  ::closedir(entries);
  // In the order the runs left them: their names count on.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    FileFailure failure;
    const int waiting = directory.open_entry(name, O_RDONLY, 0, failure);
    if (waiting < 0) continue;
    struct stat st;
    std::string bytes;
    const bool whole = ::fstat(waiting, &st) == 0 && S_ISREG(st.st_mode) &&
                       st.st_size <= kLargestWaitingFile &&
                       read_state_bytes(waiting, bytes, kLargestWaitingFile, failure);
    ::close(waiting);
    if (!whole) continue;
    // Taken in only when every line is understood; otherwise it is left as it is.
    std::vector<std::pair<std::string, bool>> changes;
    std::string_view rest = bytes;
    bool understood =
        rest.starts_with(kWaitingHeading) && rest.substr(kWaitingHeading.size()).starts_with('\n');
    std::string form;
    for (bool first = true; understood && !rest.empty(); first = false) {
      const std::size_t end = rest.find('\n');
      if (end == std::string_view::npos) {
        understood = false;
        break;
      }
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end + 1);
      if (first) continue;
      understood = line.size() > 1 && (line[0] == '+' || line[0] == '-') && line[1] != '#' &&
                   written_form(line.substr(1), form);
      if (understood) changes.emplace_back(form, line[0] == '+');
    }
    if (!understood) continue;
    for (auto& [line, read] : changes)
      note_change(file, std::move(line), read, false);
    file.merged.push_back(name);
  }
}

bool ReadMarks::is_read(std::string_view base_name, const RecordIdentity& record) {
  const File& file = file_of(base_name);
  const std::string line = line_of(record);
  if (auto it = file.change.find(line); it != file.change.end()) return it->second;
  return file.lines.contains(line);
}

bool ReadMarks::set_read(std::string_view base_name, const RecordIdentity& record, bool read) {
  if (is_read(base_name, record) == read) return false;
  note_change(file_of(base_name), line_of(record), read, true);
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
    file.busy = false;
    file.failure = failure;
    if (!file.failure_told) troubles_.push_back({MarksTrouble::Kind::not_saved, failure});
    file.failure_told = true;
    return false;
  };
  bool missing = false;
  std::optional<OpenDirectory> directory = open_directory(true, missing);
  if (!directory) {
    if (place_refused_) {
      file.refused = true;
      file.failure = place_failure_;
      return false;
    }
    return failed(place_failure_);
  }
  FileFailure failure;
  // The lock's own file beside the state file: the rename that replaces the state file gives
  // the name a new inode, which another run's lock on the old one would not keep out.
  std::optional<RequestLock> lock = RequestLock::open(directory->path_of(file.name), failure);
  if (!lock) return failed(failure);
  // Never waited for: another program (or another user's, a shared lock is enough) may hold
  // it for as long as it likes. The changes wait, and the screens try again.
  switch (lock->try_take(failure)) {
    case RequestLock::Taken::yes:
      break;
    case RequestLock::Taken::busy:
      file.busy = true;
      file.failure = {directory->path_of("." + file.name + ".lock"), 0,
                      "locked by another program"};
      return false;
    case RequestLock::Taken::failed:
      return failed(failure);
  }
  file.busy = false;
  if (!refresh(file, *directory)) return false;

  // The file's lines without the marks this run took off, then the marks it set that the
  // file lacks; written straight from what is kept, since a year of marks is some megabytes.
  const auto stays = [&](std::string_view line) {
    const auto it = file.change.find(std::string(line));
    return it == file.change.end() || it->second;
  };
  const bool takes_off = std::any_of(file.changed.begin(), file.changed.end(), [&](const auto& l) {
    return !file.change.at(l) && file.lines.contains(l);
  });
  std::string body;
  if (!takes_off) {
    body = file.lines.text();
  } else {
    body.reserve(file.lines.text().size());
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
      const std::string_view line = file.lines.line(i);
      if (stays(line.substr(0, line.size() - 1))) body += line;
    }
  }
  for (const std::string& line : file.changed) {
    if (file.change.at(line) && !file.lines.contains(line)) {
      body += line;
      body += '\n';
    }
  }
  // The file leaves out the marks of records too old to keep; the run keeps them all.
  const std::string written = days_ > 0 ? lasting(body) : std::string();
  const std::string& text = days_ > 0 ? written : body;
  const bool replaced = replace_file(
      *directory, file.name, 0600,
      [&](int fd, FileFailure& why) {
        if (write_all(fd, kHeadingLine) && write_all(fd, text)) return true;
        why.error = errno;
        return false;
      },
      failure);
  if (!replaced) return failed(failure);

  // Their changes are in the file now.
  settle(file, *directory);
  file.failure_told = false;
  file.lines.adopt(std::move(body));
  struct stat st;
  if (::fstatat(directory->fd(), file.name.c_str(), &st, 0) == 0) {
    file.stamp = stamp_of(st);
  } else {
    file.stamp.reset();
  }
  return true;
}

void ReadMarks::settle(File& file, const OpenDirectory& directory) {
  for (const std::string& name : file.merged)
    ::unlinkat(directory.fd(), name.c_str(), 0);
  file.merged.clear();
  file.changed.clear();
  file.change.clear();
  file.busy = false;
}

// A failure in one file does not stop the others. Files refused earlier are passed over without
// turning the result false, but unsaved still lists them if they hold changes.
bool ReadMarks::save() {
  bool all = true;
  for (auto& [base, file] : files_) {
    if (file.refused || file.changed.empty()) continue;
    if (!write(file)) all = false;
  }
  return all;
}

bool ReadMarks::busy() const {
  return std::any_of(files_.begin(), files_.end(), [](const auto& entry) {
    return entry.second.busy && !entry.second.refused && !entry.second.changed.empty();
  });
}

bool ReadMarks::retry() {
  for (auto& [base, file] : files_) {
    if (file.busy && !file.refused && !file.changed.empty()) write(file);
  }
  return !busy();
}

ReadMarks::Kept ReadMarks::keep_for_next_run() {
  Kept kept;
  for (auto& [base, file] : files_) {
    if (!file.busy || file.refused || file.changed.empty()) continue;
    bool missing = false;
    std::optional<OpenDirectory> directory = open_directory(false, missing);
    FileFailure failure = file.failure;
    if (!directory) {
      kept.lost.push_back(place_failure_);
      continue;
    }
    std::string bytes(kWaitingHeading);
    bytes += '\n';
    for (const std::string& line : file.changed) {
      bytes += file.change.at(line) ? '+' : '-';
      bytes += line;
      bytes += '\n';
    }
    // Put there whole or not at all (written beside, then renamed), so that a run reading
    // it meanwhile never takes in half of it.
    bool written = false;
    for (int tries = 0; tries < 100 && !written; ++tries) {
      const std::string name = waiting_file_name(file.name, kept_files_++);
      bool existed = false;
      written = replace_file(
          *directory, name, 0600,
          [&](int fd, FileFailure& why) {
            if (write_all(fd, bytes)) return true;
            why.error = errno;
            return false;
          },
          failure, &existed);
      if (written) {
        kept.for_next_run.push_back({directory->path_of(name), 0, {}});
      } else if (!existed) {
        break;
      }
    }
    if (!written) {
      file.failure = failure;
      kept.lost.push_back(failure);
      continue;
    }
    // Their changes are in the new one.
    settle(file, *directory);
  }
  return kept;
}

// Meant to follow save: a file that still holds changes then has its failure set, either by refuse
// or by write.
std::vector<FileFailure> ReadMarks::unsaved() const {
  std::vector<FileFailure> failures;
  for (const auto& [base, file] : files_) {
    if (!file.changed.empty()) failures.push_back(file.failure);
  }
  return failures;
}

// Hands out the oldest trouble and removes it, so a caller repeats the call until it gives
// nothing.
std::optional<MarksTrouble> ReadMarks::take_trouble() {
  if (troubles_.empty()) return std::nullopt;
  MarksTrouble trouble = std::move(troubles_.front());
  troubles_.pop_front();
  return trouble;
}

}  // namespace tavrin
