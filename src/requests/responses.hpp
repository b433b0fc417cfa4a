#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/run_context.hpp"
#include "requests/child_screen.hpp"

namespace tavrin {

// R: quotes record index into the quote file, appends the reply script of its kind to the
// upload script file and runs the editor on the script, beside the quote or the log. The
// notice for the key-help line when the editor could not be run, else empty.
std::string compose_response(RunContext& context, int index);

// E and M: appends a new topic in the SIG name, or a new mail to recipient when name is the
// mail marker, and runs the editor on it, beside the log at line log_line when L_OPT. is set.
// The notice as after R.
std::string compose_message(RunContext& context, std::string_view name, std::string_view recipient,
                            std::int64_t log_line);

}  // namespace tavrin
