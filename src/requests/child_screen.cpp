/*
 * Wraps a child program's run in a handover of screen and terminal: the screen is prepared before
 * the terminal is lent, and the terminal is taken back before anything is drawn again.
 */
#include "requests/child_screen.hpp"

#include "common/banner.hpp"
#include "console/console_modes.hpp"

namespace tavrin {

void enter_child_screen(TextScreen& screen, ConsolePort& console) {
  clear_screen(screen);
  locate(screen, 0, 2);
  fkey_line_on(screen);
  console.hand_over_to_child(screen);
}

void leave_child_screen(TextScreen& screen, ConsolePort& console, const DerivedNames& names,
                        std::uint8_t tab_width) {
  console.take_back_from_child(screen);
  fkey_line_off(screen);
  cursor_off(screen);
  draw_banner(screen, names, tab_width);
}

// The outcome comes back only after a normal return, with row 0 redrawn. An exception from child()
// passes on with the terminal taken back but no banner drawn.
ChildOutcome on_child_screen(RunContext& context, const std::function<ChildOutcome()>& child) {
  enter_child_screen(context.screen, context.console);
  ChildOutcome outcome;
  try {
    outcome = child();
  } catch (...) {
    // A stop signal ends the run: the way out expects the terminal in the program's hands.
    context.console.take_back_from_child(context.screen);
    throw;
  }
  leave_child_screen(context.screen, context.console, context.names, context.config.tab_width);
  return outcome;
}

}  // namespace tavrin
