#pragma once

#include <cstdint>

#include "common/names.hpp"
#include "common/run_paths.hpp"
#include "console/console_port.hpp"
#include "console/text_screen.hpp"

namespace tavrin {

// The ways a run ends. Every one of them gives the terminal and the driver back through
// end_run() in program.cpp.
enum class Ending {
  quietly,      // before the screen was taken: the usage text, a message on a line of its own
  farewell,     // ESC in the title list
  fatal,        // fatal_error(code)
  interrupted,  // a stop signal, or the end of the terminal's input
};

// The screen left behind by ESC in the title list.
void draw_farewell(TextScreen& screen, ConsolePort& console, std::uint8_t tab_width);

// The coded message of a fatal error, through standard output on a cleared screen; the note,
// when there is one, on the line after it.
void show_fatal_message(TextScreen& screen, ConsolePort& console, const DerivedNames& names,
                        int code, std::string_view note = {});

// A cleared screen and the shell's cursor on row 1, after a stop signal.
void show_interrupted(TextScreen& screen, ConsolePort& console);

void write_usage(TextScreen& screen, ConsolePort& console);

// Deletes the quote file and the SIG list file under their default names, as a run that ends
// before its work directory was made leaves them to be deleted.
void remove_work_files(const RunPaths& paths);

}  // namespace tavrin
