#pragma once

#include <string>

#include "common/run_context.hpp"
#include "requests/child_screen.hpp"

namespace tavrin {

// I: copies the article's text into the quote file and runs the ISH decoder on it. The notice
// for the key-help line when the decoder could not be run, else empty.
std::string extract_ish(RunContext& context, int index);

// HOME/CLR (which 0) and SHIFT+HOME/CLR (which 1): the USER= or USER2= command line through
// the shell. The notice when the shell could not find or run the command, else empty.
std::string run_user_command(RunContext& context, int which);

}  // namespace tavrin
