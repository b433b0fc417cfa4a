#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::e2e {

struct PtyOptions {
  std::vector<std::string> argv;         // argv[0] is the path of the program
  std::string working_directory;         // the child changes into it before it starts
  std::vector<std::string> environment;  // NAME=value, the child's whole environment
  int rows = 25;
  int columns = 80;
};

struct ExitStatus {
  bool exited = false;  // through exit(): code is valid
  int code = -1;
  int signal = 0;  // the signal that ended it otherwise
};

// A child program on the slave side of a pseudo-terminal. The slave stays open here as
// well, so that its modes can still be read after the child has gone.
class PtyProcess {
 public:
  PtyProcess(const PtyOptions& options, const termios& initial_modes);
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  pid_t pid() const { return pid_; }

  // What the child wrote, as much as arrives within the timeout; empty if nothing did.
  std::string read_some(std::chrono::milliseconds timeout);
  void write_bytes(std::string_view bytes);

  // The slave's modes as the child left them (tcgetattr on the slave).
  termios slave_modes() const;

  // Does not wait. Once the child has been reaped the status stays available.
  std::optional<ExitStatus> poll_exit();
  void send_signal(int signal_number);
  // New window size; the kernel tells the foreground process group with SIGWINCH.
  void resize(int rows, int columns);
  // Closes the master side: the terminal hangs up and the child's input ends.
  void hang_up();

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;
  std::optional<ExitStatus> status_;
};

// `stty -g`-like text of every field, for messages.
std::string describe_modes(const termios& modes);
bool same_modes(const termios& a, const termios& b);

}  // namespace tavrin::e2e
