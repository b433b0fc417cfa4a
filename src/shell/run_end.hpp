#pragma once

#include <cstdint>
#include <vector>

#include "common/names.hpp"
#include "common/run_paths.hpp"
#include "console/console_port.hpp"
#include "console/text_screen.hpp"
#include "platform/fatal_error.hpp"
#include "platform/file_failure.hpp"

namespace tavrin {

// The ways a run ends. Every one of them gives the terminal and the driver back through
// end_run() in program.cpp.
enum class Ending {
  quietly,      // before the screen was taken: the usage text, a message on a line of its own
  farewell,     // ESC in the title list
  fatal,        // fatal_error()
  interrupted,  // a stop signal, or the end of the terminal's input
};

// The screen left behind by ESC in the title list.
void draw_farewell(TextScreen& screen, ConsolePort& console, std::uint8_t tab_width);

// The cleared screen that a fatal error leaves, the cursor on row 1 where its message begins.
void clear_for_fatal_message(TextScreen& screen);

// The coded message of a fatal error in its colours, then what failed and why on a line of
// its own; on standard error, once the terminal is given back.
void write_fatal_message(ConsolePort& console, const DerivedNames& names, const FatalError& error);

// Each state file that could not take the run's read marks, and why, on standard error once
// the terminal is given back.
void write_unsaved_marks(ConsolePort& console, const std::vector<FileFailure>& failures);
// The same for the prompts' history, whose file does not hold what the run typed.
void write_unsaved_history(ConsolePort& console, const FileFailure& failure);
// Each state file whose lock another program held to the end, and the file beside it that
// keeps the run's read marks until the next run merges them.
void write_kept_marks(ConsolePort& console, const std::vector<FileFailure>& kept);

// A cleared screen and the shell's cursor on row 1, after a stop signal.
void show_interrupted(TextScreen& screen, ConsolePort& console);

// The usage line on standard error: without an argument there is nothing to run, an error of
// the command line.
void write_usage(ConsolePort& console);

// Deletes the quote file and the SIG list file under their default names, as a run that ends
// before its work directory was made leaves them to be deleted.
void remove_work_files(const RunPaths& paths);

}  // namespace tavrin
