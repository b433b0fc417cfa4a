#pragma once

#include "common/run_context.hpp"
#include "requests/child_notice.hpp"
#include "requests/editor_arguments.hpp"

namespace tavrin {

// Runs the chosen editor on the files between the child screens: through /bin/sh with the
// files as its positional parameters when the setting is a command line, else found on PATH.
// The notice for the key-help line when it could not be run, empty when it ran.
std::string run_editor(RunContext& context, const EditorFiles& files, Appended appended);

}  // namespace tavrin
