#pragma once

#include <cstdint>

#include "common/config.hpp"
#include "common/names.hpp"
#include "console/console_port.hpp"
#include "console/text_screen.hpp"

namespace tavrin {

// The screen left behind by ESC in the title list.
void draw_farewell(TextScreen& screen, ConsolePort& console, std::uint8_t tab_width);

// The coded message of a fatal error, through standard output on a cleared screen.
void show_fatal_message(TextScreen& screen, ConsolePort& console, const DerivedNames& names,
                        int code);

void write_usage(TextScreen& screen, ConsolePort& console);

// Deletes the quote file and the SIG list file, under the paths valid now.
void remove_work_files(const Config& config);

}  // namespace tavrin
