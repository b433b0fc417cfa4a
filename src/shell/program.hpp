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
};

// The whole run, from taking over the console to the last exit handler. Always 0.
int run(const ProgramEnvironment& environment, ConsolePort& console, DriverPort& driver);

// The program on the user's terminal.
int run_program(int argc, char** argv);

}  // namespace tavrin
