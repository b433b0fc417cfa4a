#pragma once

#include <string>
#include <utility>

namespace tavrin {

// The codes of the program's one way to fail.
enum FatalCode : int {
  kFatalLogNotOpened = 1,
  kFatalArticleNotFound = 2,
  kFatalFileNotOpened = 3,
  kFatalNothingFound = 4,
};

// Raised where the program cannot go on; the program entry catches it, shows the coded
// message, gives the terminal back, says what failed and why, and ends with status 1.
// Unwinding closes every file the abandoned work held open.
struct FatalError {
  int code;
  std::string path;      // the file that failed; empty when no file is to blame
  int error_number = 0;  // the system's errno for it, 0 when the system reported none
  std::string reason{};  // why, when it is not an errno (a refusal of the program's own)
};

[[noreturn]] inline void fatal_error(int code) {
  throw FatalError{code, {}};
}

// The file that failed and the system's error for it.
[[noreturn]] inline void fatal_error(int code, std::string path, int error_number) {
  throw FatalError{code, std::move(path), error_number};
}

// The file that failed and why, in the program's own words ("not a regular file").
[[noreturn]] inline void fatal_error(int code, std::string path, std::string reason) {
  throw FatalError{code, std::move(path), 0, std::move(reason)};
}

// "PATH: REASON", the reason being the one given, else strerror of the errno; a bare file name
// is shown as ./NAME. Without a path the reason alone, without a reason the path alone; empty
// when the error names neither.
std::string fatal_error_detail(const FatalError& error);

}  // namespace tavrin
