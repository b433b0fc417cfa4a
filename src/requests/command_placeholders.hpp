#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// A USER= or USER2= setting made ready for /bin/sh. Each placeholder (%f the record's text in
// a work file, %s the SIG name, %n the number, %i the sender ID, %l the log) becomes a
// reference to a positional parameter, "${1}" for the first placeholder to appear and so on,
// written for where it stands so that the shell takes the value as one word and never reads
// it as shell text: inside the user's single quotes the quotes are closed around a
// double-quoted reference, inside double quotes it stands bare, anywhere else (a command
// substitution too) it is double-quoted. %% is a %; any other % stays as it is, and so does a
// % after a backslash outside single quotes, which the shell takes as it stands.
struct ShellText {
  std::string text;
  std::string placeholders;  // the letters the parameters stand for: $1's first
};
ShellText shell_text_of(std::string_view setting);

}  // namespace tavrin
