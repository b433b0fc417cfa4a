#include "requests/request_context.hpp"

#include "requests/child_screen.hpp"

namespace tavrin {

ChildOutcome on_child_screen(RequestContext& context, const std::function<ChildOutcome()>& child) {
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
