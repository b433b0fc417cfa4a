#include "console/terminfo.hpp"

#include <unistd.h>

// Last: the header defines a macro for every capability's name.
#include <term.h>

namespace tavrin {

namespace {

// tigetstr's answer for a capability that is absent (0) or no string ((char*)-1).
bool has_string(const char* capability) {
  const char* value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<char*>(-1) && value[0] != '\0';
}

}  // namespace

TerminfoEntry read_terminfo(const std::string& type) {
  TerminfoEntry entry;
  if (type.empty()) return entry;
  int status = 0;
  // The descriptor is only asked for its size; the entry's own is not used.
  if (setupterm(type.c_str(), STDOUT_FILENO, &status) != 0 || status != 1) return entry;
  entry.found = true;
  entry.addresses_cursor = has_string("cup");
  entry.alternate_screen = has_string("smcup");
  entry.colours = tigetnum("colors") >= 8;
  del_curterm(cur_term);
  return entry;
}

std::string printable_type(std::string_view type) {
  std::string out;
  for (char c : type.substr(0, 64))
    out += c >= 0x20 && c < 0x7F ? c : '?';
  return out;
}

}  // namespace tavrin
