#pragma once

#include <string>

namespace tavrin {

// Why a file of the run could not be opened, read or written: the path as the run used it,
// the system's error, and what else there is to say. The fatal error shows it after its coded
// message.
struct FileFailure {
  std::string path;
  int error = 0;       // errno, 0 where the reason says it all
  std::string reason;  // in place of the system's text, or after it

  // "path: the system's text", "path: reason", or both after the path; a bare file name is
  // shown as ./NAME, so that it reads as a file.
  std::string text() const;
};

}  // namespace tavrin
