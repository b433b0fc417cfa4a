#pragma once

#include "requests/request_context.hpp"

namespace tavrin {

// I: copies the article's text into the quote file and runs the ISH decoder on it.
void extract_ish(RequestContext& context, int index);

// HOME/CLR (which 0) and SHIFT+HOME/CLR (which 1): the USER= or USER2= command line through
// the shell.
void run_user_command(RequestContext& context, int which);

}  // namespace tavrin
