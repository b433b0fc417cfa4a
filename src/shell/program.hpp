#pragma once

#include <string>
#include <string_view>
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
  // Where the read marks are kept ($XDG_STATE_HOME/tavrin, else ~/.local/state/tavrin),
  // empty when neither is known.
  std::string state_directory;
  // Where the work files go when the configuration has no TMP_DIR, with its closing "/";
  // empty: the current directory.
  std::string temporary_directory;
  // The locale's language is Japanese (LC_ALL, LC_MESSAGES, LANG, the first one set).
  bool japanese = false;
  // NO_COLOR is set and not empty: the screens are drawn without colours.
  bool no_colour = false;
};

// The state directory from the values of XDG_STATE_HOME and HOME (null when not set): a
// relative XDG_STATE_HOME counts as not set.
std::string state_directory_of(const char* xdg_state_home, const char* home);
// The user's temporary directory from the value of TMPDIR (null when not set), with its
// closing "/": /tmp/ when it is not set, empty or relative.
std::string temporary_directory_of(const char* tmpdir);
// Whether the locale of messages, from the values of LC_ALL, LC_MESSAGES and LANG, is
// Japanese: the first that is set and not empty names it.
bool japanese_locale(const char* lc_all, const char* lc_messages, const char* lang);

// The exit statuses: the run left with ESC, --help, --version; an error that ended the run
// (a fatal error, no configuration, no terminal to draw on); a wrong command line. A run
// ended by a signal ends with 128 and the signal's number, as the shell reports one.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitSignalBase = 128;

// Where the configuration is looked for, in this order: beside the executable (a build tree,
// a copy carried around), the user's own, the installed one.
std::vector<std::string> config_candidates(const ProgramEnvironment& environment,
                                           const std::string& beside_executable);

// The installed configuration of a program installed at executable_path, in a directory
// bindir ("bin") under its installation's prefix: the prefix's sysconfdir ("etc"), /etc for
// the prefix /usr, or sysconfdir itself when it is absolute. A program that does not stand in
// such a directory (a build tree, a copy elsewhere) gets the fallback, the configured place.
std::string installed_config_path(std::string_view executable_path, std::string_view bindir,
                                  std::string_view sysconfdir, std::string_view fallback);

// The whole run, from taking over the console to the last exit handler; its exit status.
int run(const ProgramEnvironment& environment, ConsolePort& console, DriverPort& driver);

// The program on the user's terminal.
int run_program(int argc, char** argv);

}  // namespace tavrin
