#pragma once

#include "common/run_context.hpp"
#include "requests/child_screen.hpp"

namespace tavrin {

// I: copies the article's text into the quote file and runs the ISH decoder on it.
void extract_ish(RunContext& context, int index);

// HOME/CLR (which 0) and SHIFT+HOME/CLR (which 1): the USER= or USER2= command line through
// the shell.
void run_user_command(RunContext& context, int which);

}  // namespace tavrin
