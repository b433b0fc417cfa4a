/*
 * Keeps what was typed at each prompt, in memory for the run and in a state file shared with other
 * runs. The first access reads the file into prompts_; add puts an entry there and in unwritten_,
 * then tries to write. A write takes the lock, loads the file afresh, merges unwritten_ into it
 * and replaces it whole. What fails for the moment leaves unwritten_ as it is, to go out with the
 * next entry added. A file that cannot be read or understood sets refused_, and from then on the
 * run no longer tries to write.
 */
#include "common/prompt_history.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "common/state_file.hpp"
#include "platform/append_file.hpp"
#include "platform/directory.hpp"
#include "platform/replace_file.hpp"
#include "platform/write_all.hpp"

namespace tavrin {

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The part of the first line that parse_history checks. kHeadingLine must go on beginning with it,
// or the program would refuse its own files; the words after it are free to change.
constexpr std::string_view kHeading = "# tavrin prompt history";
constexpr std::string_view kHeadingLine =
    "# tavrin prompt history: the prompt, a TAB and the text typed at it, the oldest first "
    "(Shift-JIS bytes; \\xHH for a control byte or a backslash)\n";
// Four prompts of 200 lines stay far below it; a file beyond it is not one of ours.
constexpr off_t kLargestFile = 16 * 1024 * 1024;

// The last kHistoryKept entries of each prompt, in their order.
void keep_the_last(Entries& entries) {
  std::map<std::string, std::size_t> left;
  for (const auto& e : entries)
    ++left[e.first];
  // The entries are visited from the front, so the oldest go first: with 203 of one prompt, n
  // falls from 203 to 200 while three are dropped, and the rest stay. Other prompts' entries
  // between them keep their places.
  std::erase_if(entries, [&](const auto& e) {
    std::size_t& n = left[e.first];
    if (n <= kHistoryKept) return false;
    --n;
    return true;
  });
}

// After missing or read the file may be written; after failed it must not be.
enum class Loaded { missing, read, failed };

// The entries of the file in the directory, or why they cannot be had (refused: the file is
// never to be written then).
Loaded load(const OpenDirectory& directory, Entries& entries, FileFailure& failure) {
  const std::string name(kHistoryFileName);
  const int fd = directory.open_entry(name, O_RDONLY, 0, failure);
  if (fd < 0) return failure.error == ENOENT ? Loaded::missing : Loaded::failed;
  std::string bytes;
  struct stat st;
  bool read = true;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    failure = {directory.path_of(name), S_ISREG(st.st_mode) ? errno : 0, "not a regular file"};
    read = false;
  } else {
    failure = {directory.path_of(name), 0, {}};
    read = read_state_bytes(fd, bytes, kLargestFile, failure);
    // An error still 0 after a failed read means no system call failed, which leaves the size
    // limit as the reason.
    if (!read && failure.error == 0) failure.reason = "too large for a prompts' history";
  }
  ::close(fd);
  if (!read) return Loaded::failed;
  std::optional<Entries> parsed = parse_history(bytes);
  if (!parsed) {
    failure = {directory.path_of(name), 0, "not a prompts' history; it is left as it is"};
    return Loaded::failed;
  }
  // The caller's entries are touched only here, so a missing or failed file leaves them as they
  // were.
  entries = std::move(*parsed);
  return Loaded::read;
}

}  // namespace

std::string format_history(const Entries& entries) {
  std::string out(kHeadingLine);
  for (const auto& [prompt, text] : entries) {
    append_state_field(out, prompt, true);
    out += '\t';
    append_state_field(out, text, false);
    out += '\n';
  }
  return out;
}

// All or nothing: one bad line refuses the whole file, since a later write would otherwise lose
// what was not understood. Empty input has no heading to check and gives an empty list, so an
// empty file can be written over. A last line without its LF is accepted.
std::optional<Entries> parse_history(std::string_view bytes) {
  Entries entries;
  bool first = true;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (first) {
      if (!line.starts_with(kHeading)) return std::nullopt;
      first = false;
      continue;
    }
    if (line.empty() || line.starts_with('#')) continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    std::optional<std::string> prompt = state_field(line.substr(0, tab));
    std::optional<std::string> text = state_field(line.substr(tab + 1));
    // Exactly one TAB is allowed, so "search", a TAB, "A", a TAB and "B" is refused. The prompt
    // must not be empty; the text may be.
    if (!prompt || !text || prompt->empty() || line.find('\t', tab + 1) != std::string_view::npos) {
      return std::nullopt;
    }
    entries.emplace_back(std::move(*prompt), std::move(*text));
  }
  return entries;
}

const std::vector<std::string>& PromptHistory::entries(std::string_view prompt) {
  return kept_of(prompt);
}

// The reference points into prompts_ and holds only until a call names a new prompt, which may
// move the lists.
std::vector<std::string>& PromptHistory::kept_of(std::string_view prompt) {
  if (!read_) read_file();
  const auto it = std::find_if(prompts_.begin(), prompts_.end(),
                               [&](const auto& p) { return p.first == prompt; });
  if (it != prompts_.end()) return it->second;
  return prompts_.emplace_back(std::string(prompt), std::vector<std::string>{}).second;
}

// The entry joins the run's own list before the file is considered, so it can be recalled even
// when nothing can be written.
void PromptHistory::add(std::string_view prompt, std::string_view text) {
  if (text.empty()) return;
  std::vector<std::string>& kept = kept_of(prompt);
  if (!kept.empty() && kept.back() == text) return;
  kept.emplace_back(text);
  if (kept.size() > kHistoryKept) kept.erase(kept.begin());
  // With a refused file the entry is not queued either; only the reason is brought up again for
  // trouble().
  if (refused_) {
    trouble_ = refusal_;
    return;
  }
  unwritten_.emplace_back(std::string(prompt), std::string(text));
  // Writes all that is waiting, not just this entry, so a success also settles earlier failures.
  if (write_file()) trouble_.reset();
}

void PromptHistory::read_file() {
  // Set before anything else because kept_of, called below, would otherwise start the read again
  // without end.
  read_ = true;
  if (directory_.empty()) return;
  FileFailure failure;
  std::optional<OpenDirectory> directory = OpenDirectory::open(directory_, failure);
  if (!directory) {
    // Not made yet: nothing typed so far.
    if (failure.error == ENOENT) return;
    // No trouble is noted yet: nothing is lost until add is called.
    refused_ = true;
    refusal_ = failure;
    return;
  }
  Entries entries;
  const Loaded loaded = load(*directory, entries, failure);
  if (loaded == Loaded::failed) {
    refused_ = true;
    refusal_ = failure;
    return;
  }
  keep_the_last(entries);
  for (auto& entry : entries)
    kept_of(entry.first).push_back(std::move(entry.second));
}

bool PromptHistory::write_file() {
  if (directory_.empty()) {
    trouble_ = FileFailure{std::string(kHistoryFileName), 0,
                           "neither XDG_STATE_HOME nor HOME says where it goes"};
    return false;
  }
  FileFailure failure;
  std::optional<OpenDirectory> directory = make_directories(directory_, 0700, failure);
  if (!directory) {
    trouble_ = failure;
    return false;
  }
  // As the read marks: never in a directory others may change.
  if (const char* why = state_directory_refusal(*directory); why != nullptr) {
    std::string path = directory->prefix();
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    trouble_ = FileFailure{path, 0, why};
    return false;
  }
  const std::string name(kHistoryFileName);
  // The lock object lives until the function returns and so covers both the load and the
  // replacement. Without that, entries another run wrote between the two would be overwritten.
  std::optional<RequestLock> lock = RequestLock::open(directory->path_of(name), failure);
  if (!lock) {
    trouble_ = failure;
    return false;
  }
  // The lock is never waited for: while another program holds it, the entries stay for the
  // next one accepted, and the end of the run says what was not kept.
  switch (lock->try_take(failure)) {
    case RequestLock::Taken::yes:
      break;
    case RequestLock::Taken::busy:
      trouble_ =
          FileFailure{directory->path_of("." + name + ".lock"), 0, "locked by another program"};
      return false;
    case RequestLock::Taken::failed:
      trouble_ = failure;
      return false;
  }
  Entries entries;
  // A missing file passes this test with no entries, and the replacement below then creates it.
  if (load(*directory, entries, failure) == Loaded::failed) {
    // Another run's file, or one that turned bad meanwhile: it stays as it is.
    refused_ = true;
    refusal_ = failure;
    trouble_ = failure;
    return false;
  }
  for (auto& entry : unwritten_) {
    const auto last = std::find_if(entries.rbegin(), entries.rend(),
                                   [&](const auto& e) { return e.first == entry.first; });
    // Compared with the latest entry of the same prompt, whichever run wrote it: if the file's
    // last search is "A", waiting "A" and "B" add only "B".
    if (last == entries.rend() || last->second != entry.second) entries.push_back(entry);
  }
  keep_the_last(entries);
  const std::string bytes = format_history(entries);
  const bool replaced = replace_file(
      *directory, name, 0600,
      [&](int fd, FileFailure& why) {
        if (write_all(fd, bytes)) return true;
        // errno is taken at once, before a later call can change it.
        why.error = errno;
        return false;
      },
      failure);
  if (!replaced) {
    trouble_ = failure;
    return false;
  }
  // Cleared only after the replacement succeeded. The entries of other runs merged above do not
  // enter prompts_, so this run goes on showing its own view.
  unwritten_.clear();
  return true;
}

}  // namespace tavrin
