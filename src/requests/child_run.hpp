#pragma once

#include <functional>
#include <string>

#include "common/config.hpp"
#include "common/editor_choice.hpp"
#include "common/run_paths.hpp"
#include "platform/child_process.hpp"
#include "platform/clock.hpp"

namespace tavrin {

// What was appended before the child was to run, which stays all the same.
enum class Appended { nothing, script, request };

// Starts a child and waits for it (child() does both) with the terminal lent to it: the
// caller's way of handing the terminal over and taking it back around the call.
using LendTerminal = std::function<ChildOutcome(const std::function<ChildOutcome()>& child)>;

// How a child that a writer ran fared: its outcome, the program with the setting that named
// it, and what stays appended whatever came of it.
struct ChildRun {
  ChildOutcome outcome;
  std::string named_by;        // "EDITOR", "$VISUAL", "USER=", ...; empty for the decoder
  std::string program;         // the program as named
  bool from_terminal = false;  // the name is in the terminal's codeset (from the environment)
  Appended appended = Appended::nothing;
};

// What the request writers are given of the run: the settings, the run's files, the log as
// the editor is given it (the name it was opened under, made absolute), the editor chosen at
// start, the clock of the time stamps and the way to lend the terminal to a child.
struct WriterSetup {
  const Config& config;
  const RunPaths& paths;
  const std::string& log_path;
  const EditorChoice& editor;
  const std::function<LocalDateTime()>& clock;
  LendTerminal lend;
};

}  // namespace tavrin
