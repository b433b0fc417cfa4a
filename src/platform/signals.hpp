#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>

namespace tavrin {

// The run ends at once, as after a fatal error but without a message: the terminal's input
// has ended (hang-up, signal_number 0) or a signal asked the program to stop.
struct RunInterrupted {
  int signal_number;
};

// The handlers of the run, installed at its start and given back at its end. Every signal
// whose default would end the process either ends the run the usual way (a flag that every
// wait and every buffer of reading looks at) or, for the crash signals, gives the terminal
// back and deletes the work files before the process dies. SIGTSTP gives the terminal back
// before the process stops; SIGCONT takes it again.
void install_run_signals();
void restore_run_signals();

// The signal that asked the run to stop, or 0.
int stop_signal();
// Throws RunInterrupted when a stop signal came.
void check_stop();
// Whether the window changed size, or the process was stopped and continued (the terminal
// then needs the program's modes, set again by the handler, and a whole picture), since the
// last call.
bool take_terminal_changed();
// Whether the process continued after a stop whose handler gave the terminal back (its
// give_back bytes went out), since the last call; not after SIGSTOP, which cannot be caught.
bool take_resumed();

// The signals that cut a wait short: block them, test the flags, then wait with the old
// mask (ppoll), so that none slips in between.
sigset_t wake_signals();

// What the handlers give back to the terminal on fd when the process stops or dies, and set
// again when it continues; give_back: the console's bytes that reset the picture through
// standard output (empty when that is no terminal).
void set_terminal_for_signals(int fd, const termios& user_modes, const termios& program_modes,
                              std::string_view give_back);
void clear_terminal_for_signals();
// The console's bytes that put the cursor on the picture's last row, below which the shell
// goes on when the process stops; empty when the give-back bytes bring back the shell's own
// screen.
void set_cursor_below_picture_for_signals(std::string_view sequence);

// The work files that the crash path deletes, by their names in the run's directory (open as
// directory_fd), then that directory, by its name in the directory open as parent_fd. -1:
// none.
void set_work_files_for_signals(int directory_fd, const std::string& first,
                                const std::string& second, int parent_fd,
                                const std::string& directory_name);

// Whether a shell with job control can continue the process once it stops: its process
// group is not orphaned, some process of it has its parent in another group of the same
// session (the shell, which waits for it). The processes looked at are the chain of parents
// within the group. Where none can, a stop would last for ever. Safe in a signal handler.
bool stop_can_be_continued();

// While a child program runs: SIGINT and SIGQUIT are the child's (the terminal sends them to
// it too), SIGTSTP does not stop the program (it stops once the child has, see run_child) nor
// touch the terminal, and the other stop signals are passed on to it. SIGINT, SIGTSTP and SIGCONT
// that a process sent to the program alone (kill) are passed on too, so that the child is
// interrupted, or stops before the shell takes the terminal from under it. 0: no child.
void set_foreground_child(pid_t pid);

}  // namespace tavrin
