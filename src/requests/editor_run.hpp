#pragma once

#include "requests/editor_arguments.hpp"
#include "requests/writer_setup.hpp"

namespace tavrin {

// Runs the chosen editor on the files with the terminal lent to it: through /bin/sh with the
// files as its positional parameters when the setting is a command line, else found on PATH.
ChildRun run_editor(const WriterSetup& setup, const EditorFiles& files, Appended appended);

}  // namespace tavrin
