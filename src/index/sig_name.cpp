/*
 * Cuts the name out of a SIG header line.
 */
#include "index/sig_name.hpp"

namespace tavrin {

std::string sig_name_of(std::string_view line) {
  std::string_view window = line.size() > 2 ? line.substr(2, kSigNameWindow) : std::string_view{};
  std::size_t start = window.find_first_not_of('"');
  if (start == std::string_view::npos) return std::string(window);
  // For a window of ""AB"x, start is 2, the closing quote is at 4, and ""AB returns.
  return std::string(window.substr(0, window.find('"', start)));
}

}  // namespace tavrin
