#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// How a child program went. The program itself never looks: a child that cannot be started
// is passed over as silently as one that fails.
struct ChildOutcome {
  bool started = false;
  int wait_status = 0;  // as waitpid gives it, once started
};

// The command search of the old system, made safe: a name holding a "/" names its own
// directory, any other name is looked for in the directories of search_path (PATH's form,
// ':' between them) and never in the current directory first. A name without an extension
// is tried as it stands, then with ".COM", then ".EXE"; and since the old names ignore case, an
// entry matching a candidate ignoring ASCII case counts too. Only executable regular files
// count. Nothing when none is found.
std::optional<std::string> find_program(std::string_view name, std::string_view search_path);

// Starts the program found for program through PATH, with argument 0 the program text itself
// and then the arguments, and waits until it has ended. The child starts with the default
// signal actions and an empty signal mask. While it runs, the run's signal handlers leave
// Ctrl-C to it and pass SIGTERM and SIGHUP on to it, and SIGINT, SIGTSTP and SIGCONT when
// they were sent to the program alone; a stop signal that came meanwhile throws
// RunInterrupted once the child has ended.
ChildOutcome run_child(const std::string& program, const std::vector<std::string>& arguments);

// Runs a command line of the user's through the shell ("/bin/sh -c TEXT").
ChildOutcome run_command_line(const std::string& command_text);

}  // namespace tavrin
