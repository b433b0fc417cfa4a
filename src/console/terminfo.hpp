#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// What the terminfo entry of a terminal type says of what the program sends: cursor
// addressing, an alternate screen, colours. Only the entry is read (through the system's
// terminfo reader); no curses screen is set up and nothing is sent.
struct TerminfoEntry {
  bool found = false;            // an entry of that name was read
  bool addresses_cursor = true;  // cup
  bool alternate_screen = true;  // smcup
  bool colours = true;           // colors, 8 at least
};

// The entry of the type named (TERM's value), looked for where the terminfo reader looks
// (TERMINFO, ~/.terminfo, the system's directories); found is false for an empty name or one
// without an entry, and the rest keeps its defaults.
TerminfoEntry read_terminfo(const std::string& type);

// The type's name as a message may show it: printable ASCII, anything else '?', at most 64
// characters.
std::string printable_type(std::string_view type);

}  // namespace tavrin
