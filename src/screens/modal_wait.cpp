#include "screens/modal_wait.hpp"

#include "console/console_modes.hpp"

namespace tavrin {

int modal_key(TextScreen& screen, ConsolePort& console, const RedrawScreen& redraw,
              const std::function<void()>& over) {
  const int key = read_key(screen, console);
  // Esc closes what stands over the screen, and no more than that.
  if (key == kKeyEsc) console.drop_repeated_escape();
  if (key != kKeyResize) return key;
  adopt_terminal_size(screen, console);
  if (redraw) redraw();
  over();
  return kKeyResize;
}

}  // namespace tavrin
