/*
 * Joins the path, the system's error text and the reason into one line, with "; " only between two
 * explanations.
 */
#include "platform/file_failure.hpp"

#include <cstring>

namespace tavrin {

std::string FileFailure::text() const {
  std::string out;
  if (path.find('/') == std::string::npos) out = "./";
  out += path;
  out += ": ";
  if (error != 0) {
    out += std::strerror(error);
    if (!reason.empty()) out += "; ";
  }
  out += reason;
  return out;
}

}  // namespace tavrin
