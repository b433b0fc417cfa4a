#include "platform/fatal_error.hpp"

#include <cstring>

namespace tavrin {

std::string fatal_error_detail(const FatalError& error) {
  std::string why = error.reason;
  if (why.empty() && error.error_number != 0) why = std::strerror(error.error_number);
  if (error.path.empty()) return why;
  // A bare name reads as a file only with its directory: "./BBS.UP".
  std::string path = error.path.find('/') == std::string::npos ? "./" + error.path : error.path;
  if (why.empty()) return path;
  return path + ": " + why;
}

}  // namespace tavrin
