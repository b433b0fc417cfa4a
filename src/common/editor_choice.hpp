#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/config.hpp"

namespace tavrin {

// The editor the run starts on the request files, chosen once at start.
struct EditorChoice {
  std::string command;            // a program's name or path, or a command line for /bin/sh
  std::string named_by;           // what named it, as a notice says: "EDITOR", "$VISUAL", ...
  bool from_environment = false;  // the text is in the terminal's codeset, not Shift-JIS
};

using EnvironmentLookup = std::function<const char*(const char*)>;
using ProgramExists = std::function<bool(std::string_view)>;

// The EDITOR setting when the configuration gives one; else the user's own choice, as other
// programs on the system take it: $VISUAL, then $EDITOR, then Debian's sensible-editor where it
// is installed, then vi.
EditorChoice choose_editor(const Config& config, const EnvironmentLookup& environment,
                           const ProgramExists& exists);

// Whether the command is a command line for the shell (it holds a blank or a character the
// shell gives a meaning: quotes, $, ~, ;, ...) rather than the bare name of a program.
bool needs_shell(std::string_view command);

// The first word of the command as the shell reads it, its quotes taken off: the program
// that will run.
std::string first_word(std::string_view command);

// How an editor takes line options for several files.
enum class EditorFamily : std::uint8_t {
  vi,        // vi, vim, nvim, view, gvim: every +N acts on the first file
  per_file,  // Emacs, nano: +N is for the file that follows it
  unknown,   // treated as the vi family: a line option for the first file alone
};

// Told from the base name of the command's first word, without .COM or .EXE, case ignored.
EditorFamily editor_family(std::string_view command);

}  // namespace tavrin
