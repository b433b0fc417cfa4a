#pragma once

#include <string>
#include <vector>

namespace tavrin {

// What the command line asks for, read the way getopt_long reads it: options anywhere among
// the names, "--" ends the options, "-" alone is a name.
struct CommandLine {
  enum class Action {
    run,      // read the log of log_names
    help,     // --help
    version,  // --version
    usage,    // no argument at all: the usage text
    wrong,    // error says what is wrong
  };
  Action action = Action::usage;
  std::vector<std::string> log_names;  // in the order given
  std::string error;  // for wrong: the message, without the program's name before it
};

// The arguments after argument 0. The first of --help, --version or a wrong option decides;
// for now one log is read at a time, so a second name is wrong too.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

}  // namespace tavrin
