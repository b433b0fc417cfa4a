#pragma once

#include <string>
#include <vector>

#include "console/console_port.hpp"
#include "platform/resident_driver.hpp"

namespace tavrin {

// What the program learns from the system at start.
struct ProgramEnvironment {
  std::vector<std::string> arguments;  // without argument 0
  std::string current_directory;
  std::string executable_path;
  // The user's configuration directory ($XDG_CONFIG_HOME, else ~/.config), empty when
  // neither is known, and the configuration that an installation put in place.
  std::string user_config_directory;
  std::string installed_config;
};

// Where the configuration is looked for, in this order: beside the executable (a build tree,
// a copy carried around), the user's own, the installed one.
std::vector<std::string> config_candidates(const ProgramEnvironment& environment,
                                           const std::string& beside_executable);

// The whole run, from taking over the console to the last exit handler. Always 0.
int run(const ProgramEnvironment& environment, ConsolePort& console, DriverPort& driver);

// The program on the user's terminal.
int run_program(int argc, char** argv);

}  // namespace tavrin
