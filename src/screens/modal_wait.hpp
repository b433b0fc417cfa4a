#pragma once

#include <functional>

#include "console/console_port.hpp"
#include "console/text_screen.hpp"
#include "screens/command.hpp"

namespace tavrin {

// The wait of whatever stands over a screen until a key (a box, the help, a notice, a prompt):
// the grid is shown and the next key read. A size change gives the grid the terminal's size,
// draws the screen under it again (redraw may be empty) and then what stands over it, and
// yields kKeyResize; the caller draws what else changed and waits again.
int modal_key(TextScreen& screen, ConsolePort& console, const RedrawScreen& redraw,
              const std::function<void()>& over);

}  // namespace tavrin
