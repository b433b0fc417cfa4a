#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/run_directory.hpp"

namespace tavrin::e2e {

// One run of a stand-in program.
struct StandInRun {
  std::vector<std::string> arguments;             // after argument 0
  std::vector<std::optional<std::string>> files;  // each argument's file as it stood, if any
  pid_t parent = 0;                               // the process that started it
  std::string record;                             // the directory of the run's records
  // A file the behaviour wrote into "$d", empty when there is none.
  std::string note(std::string_view name) const;
};

// Shell scripts on a PATH of their own inside a run directory, standing in for the editor,
// the decoder and any other program the run starts. Each run first records its arguments,
// its parent and a copy of every argument that names a file, then marks itself recorded and
// does what the behaviour says: a piece of sh in which $d is the run's record directory and
// $rec the directory of all runs of the program, where release() leaves its mark.
class StandIns {
 public:
  explicit StandIns(const RunDirectory& dir);

  void add(std::string_view name, std::string_view behaviour = "");
  // The environment entry that puts the stand-ins first on the program's PATH.
  std::string path_entry() const;

  // The runs of a program that have recorded themselves, in the order they began.
  std::vector<StandInRun> runs(std::string_view name) const;
  // Waits until count runs of the program have recorded themselves.
  bool wait_runs(std::string_view name, std::size_t count,
                 std::chrono::milliseconds deadline = std::chrono::milliseconds(5000)) const;
  // Lets runs that wait for it (kWaitForRelease) go on and end.
  void release(std::string_view name) const;

 private:
  std::string bin_;
  std::string records_;
};

// Behaviours.
// Waits, the terminal its own, until release().
inline constexpr std::string_view kWaitForRelease =
    "until [ -e \"$rec/release\" ]; do sleep 0.02; done\n";
// Notes the signal it was sent in "$d/signal" and ends; otherwise waits for release().
inline constexpr std::string_view kNoteSignals =
    "trap 'echo INT >\"$d/signal\"; exit 0' INT\n"
    "trap 'echo TERM >\"$d/signal\"; exit 0' TERM\n"
    "trap 'echo HUP >\"$d/signal\"; exit 0' HUP\n"
    "echo ready >\"$d/trapping\"\n"
    "until [ -e \"$rec/release\" ]; do sleep 0.02; done\n";

}  // namespace tavrin::e2e
