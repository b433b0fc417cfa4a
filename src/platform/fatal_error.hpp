#pragma once

namespace tavrin {

// The codes of the program's one way to fail.
enum FatalCode : int {
  kFatalLogNotOpened = 1,
  kFatalArticleNotFound = 2,
  kFatalFileNotOpened = 3,
  kFatalNothingFound = 4,
};

// Raised where the program cannot go on; the program entry catches it, shows the coded
// message, gives the terminal back and ends with status 0. Unwinding closes every file the
// abandoned work held open.
struct FatalError {
  int code;
};

[[noreturn]] inline void fatal_error(int code) {
  throw FatalError{code};
}

}  // namespace tavrin
