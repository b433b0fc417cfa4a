#pragma once

#include <string>

namespace tavrin {

// Why a file of the run could not be opened, written or replaced: the path as the user wrote
// it (or as the run made it), the system's error, and what else there is to say, such as what
// a failed append left in the file. The fatal error shows it after its coded message.
struct FileFailure {
  std::string path;
  int error = 0;       // errno, 0 where the reason says it all
  std::string reason;  // in place of the system's text, or after it

  // "path: reason" or "path: the system's text"; both when both are there.
  std::string text() const;
};

}  // namespace tavrin
