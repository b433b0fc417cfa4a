#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// How a child program went. A child that ends with an error is passed over; one that could
// not be started is named on the key-help line (start_error).
struct ChildOutcome {
  bool started = false;
  int wait_status = 0;         // as waitpid gives it, once started
  int error = 0;               // why it could not be started (an errno value), when not started
  bool through_shell = false;  // run by /bin/sh, which ends with 127 or 126 when it cannot run it
};

// Why the program could not be run: ENOENT when it was not found, EACCES when it could not be
// executed, another errno value; 0 when it ran. A shell's exit status 127 or 126 counts.
int start_error(const ChildOutcome& outcome);

// The command search of the old system, made safe: a name holding a "/" names its own
// directory, any other name is looked for in the directories of search_path (PATH's form,
// ':' between them) and never in the current directory first. A name without an extension
// is tried as it stands, then with ".COM", then ".EXE"; and since the old names ignore case, an
// entry matching a candidate ignoring ASCII case counts too. Only executable regular files
// count. Nothing when none is found.
std::optional<std::string> find_program(std::string_view name, std::string_view search_path);

// find_program on the directories of PATH (the system's default path when it is not set).
std::optional<std::string> find_on_path(std::string_view name);

// Starts the program found for program through PATH, with argument 0 the program text itself
// and then the arguments, and waits until it has ended. The child starts with the default
// signal actions and an empty signal mask. While it runs, the run's signal handlers leave
// Ctrl-C to it and pass SIGTERM and SIGHUP on to it, and SIGINT, SIGTSTP and SIGCONT when
// they were sent to the program alone; a stop signal that came meanwhile throws
// RunInterrupted once the child has ended.
ChildOutcome run_child(const std::string& program, const std::vector<std::string>& arguments);

// Runs a command line of the user's through the shell ("/bin/sh -c TEXT"). Given parameters,
// the shell has them as its positional parameters $1, $2, ... ("/bin/sh -c TEXT /bin/sh
// PARAMETER..."), which the text refers to: their bytes are never read as shell text. Given an
// input descriptor (>= 0), that is the command's standard input.
ChildOutcome run_command_line(const std::string& command_text,
                              const std::vector<std::string>& parameters = {}, int input_fd = -1);

// Runs a command line that names a program with arguments of its own (an editor set as
// "emacs -nw") on the files, as other programs run such a setting: "/bin/sh -c 'TEXT "$@"'
// TEXT FILE...", so that the files reach it unchanged as positional parameters.
ChildOutcome run_command_on(const std::string& command_text,
                            const std::vector<std::string>& arguments);

}  // namespace tavrin
