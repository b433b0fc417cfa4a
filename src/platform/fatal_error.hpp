#pragma once

#include <string>
#include <utility>

#include "platform/file_failure.hpp"

namespace tavrin {

// The codes of the program's one way to fail.
enum FatalCode : int {
  kFatalLogNotOpened = 1,
  kFatalArticleNotFound = 2,
  kFatalFileNotOpened = 3,
  kFatalNothingFound = 4,
};

// Raised where the program cannot go on; the program entry catches it, gives the terminal
// back, writes the coded message and the note to standard error and ends with status 1.
// Unwinding closes every file the abandoned work held open.
struct FatalError {
  int code;
  // What the coded message does not say: the file and why, or what a failed write left in
  // it. Shown on a line after the message; empty for none.
  std::string note = {};
};

[[noreturn]] inline void fatal_error(int code, std::string note = {}) {
  throw FatalError{code, std::move(note)};
}

[[noreturn]] inline void fatal_error(int code, const FileFailure& failure) {
  fatal_error(code, failure.text());
}

}  // namespace tavrin
