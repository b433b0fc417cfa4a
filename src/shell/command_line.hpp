#pragma once

#include <string>
#include <vector>

#include "requests/record_export.hpp"

namespace tavrin {

// What the command line asks for, read the way getopt_long reads it: options anywhere among
// the names, "--" ends the options, "-" alone is a name.
struct CommandLine {
  enum class Action {
    run,      // read the logs of log_names
    exports,  // --export=FORMAT: write the records of log_names to standard output
    help,     // --help
    version,  // --version
    usage,    // no argument at all: the usage text
    wrong,    // error says what is wrong
  };
  Action action = Action::usage;
  ExportFormat export_format = ExportFormat::jsonl;  // for exports
  std::vector<std::string> log_names;                // in the order given
  std::string error;  // for wrong: the message, without the program's name before it
};

// The arguments after argument 0. The first of --help, --version or a wrong option decides;
// --export needs one log at least.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

}  // namespace tavrin
