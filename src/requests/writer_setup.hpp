#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/config.hpp"
#include "common/editor_choice.hpp"
#include "common/run_paths.hpp"
#include "platform/append_file.hpp"
#include "platform/child_process.hpp"
#include "platform/clock.hpp"
#include "platform/work_directory.hpp"

namespace tavrin {

// What was appended before the child was to run, which stays all the same.
enum class Appended { nothing, script, request };

// Starts a child and waits for it (child() does both) with the terminal lent to it: the
// caller's way of handing the terminal over and taking it back around the call.
using LendTerminal = std::function<ChildOutcome(const std::function<ChildOutcome()>& child)>;

// How a child that a writer ran fared: its outcome, the program with the setting that named
// it, and what stays appended whatever came of it.
// What a writer appended before its editor, still the request file's last bytes as written
// when the editor had ended: the path the file is held by, and the bytes.
struct UnchangedAppend {
  std::string path;
  AppendedBytes bytes;
};

struct ChildRun {
  ChildOutcome outcome;
  std::string named_by;        // "EDITOR", "$VISUAL", "USER=", ...; empty for the decoder
  std::string program;         // the program as named
  bool from_terminal = false;  // the name is in the terminal's codeset (from the environment)
  Appended appended = Appended::nothing;
  // The editor ran and left the script or request as it was appended (and an upload's
  // companion file too): the caller may offer to take it back (take_back_unchanged).
  std::optional<UnchangedAppend> unchanged = std::nullopt;
};

// Waits while another run's editor has a request file, whose name (as it was found, in the
// terminal's codeset) is given: the caller's way of saying so and of letting the user give
// up. taken() tries the file's lock again, true once it is held. False when the user gave up.
using WaitWhileEdited =
    std::function<bool(std::string_view file_name, const std::function<bool()>& taken)>;

// Asks whether a request that its file holds already goes in once more: true for yes.
using AskAgain = std::function<bool()>;

// Stands, saying that the request file named (as it was found, in the terminal's codeset) is
// written, while write() appends to it.
using ShowWritten =
    std::function<void(std::string_view file_name, const std::function<void()>& write)>;

// What the request writers are given of the run: the settings, the files of the log the
// request is about (the one that holds the record, or the SIG) and the run's own directory for
// the work files, that log as the editor is given it (the name it was opened under, made
// absolute), the editor chosen at start, the clock of the time stamps, the way to lend the
// terminal to a child and the wait while another run's editor has a request file, the codeset
// of the locale, which the user's own programs and files take text in, and the caller's
// question before a request goes in twice and its notice while one is written (the writers
// never ask or draw themselves).
struct WriterSetup {
  const Config& config;
  const RunPaths& paths;  // the log's: its base name's request files
  const WorkDirectory& work_files;
  const std::string& log_path;  // the log's absolute path
  const EditorChoice& editor;
  const std::function<LocalDateTime()>& clock;
  LendTerminal lend;
  WaitWhileEdited wait_while_edited;
  std::string codeset = "UTF-8";
  AskAgain ask_again = {};        // none: never twice
  ShowWritten show_written = {};  // none: written without a notice
};

}  // namespace tavrin
