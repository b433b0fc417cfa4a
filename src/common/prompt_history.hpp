#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_failure.hpp"

namespace tavrin {

// The state file of the prompts' history: "history" in the state directory.
inline constexpr std::string_view kHistoryFileName = "history";
// How many entries of each prompt are kept: the last ones.
inline constexpr std::size_t kHistoryKept = 200;

// The file's text, one entry per line, the oldest first:
//
//   # tavrin prompt history: the prompt, a TAB and the text typed at it, ...
//   search<TAB>PROGRAM
//
// The prompt's name and the text as the field gave it (Shift-JIS), a LF after it, written as
// the read marks' fields are. Lines beginning with # are comments, and empty lines are passed
// over.
std::string format_history(const std::vector<std::pair<std::string, std::string>>& entries);
// The entries of a file's bytes in their order; nothing when the file is not a history file
// or not all of one.
std::optional<std::vector<std::pair<std::string, std::string>>> parse_history(
    std::string_view bytes);

// What was typed at each prompt (search, file names, save, pipe), for Up and Down to give
// back, kept across runs in one state file. It is read the first time an entry is asked for,
// and written after every entry added: under a lock of a lock file of its own beside it,
// merged with what other runs wrote to it since, the last kHistoryKept of each prompt, then
// replaced whole (a temporary file, flushed, renamed over it), the user's alone (0600). A file
// that cannot be read or understood is never written; the entries are then the run's alone.
class PromptHistory {
 public:
  // directory: the state directory, made when the file is first written; empty: no place for
  // it, the entries are the run's alone.
  explicit PromptHistory(std::string directory) : directory_(std::move(directory)) {}

  // The prompt's entries, the oldest first: the file's as it was first read, then the run's.
  const std::vector<std::string>& entries(std::string_view prompt);
  // An entry accepted at the prompt; an empty one, or one the same as the prompt's last, is
  // not kept again.
  void add(std::string_view prompt, std::string_view text);
  // Why the file does not hold what the run added, when it does not (nothing before the run
  // added anything).
  const std::optional<FileFailure>& trouble() const { return trouble_; }

 private:
  std::vector<std::string>& kept_of(std::string_view prompt);
  void read_file();
  bool write_file();

  std::string directory_;
  bool read_ = false;
  bool refused_ = false;  // the file could not be read or understood: never written
  std::vector<std::pair<std::string, std::vector<std::string>>> prompts_;
  std::vector<std::pair<std::string, std::string>> unwritten_;
  FileFailure refusal_;  // why it is refused
  std::optional<FileFailure> trouble_;
};

}  // namespace tavrin
