#include "requests/request_context.hpp"

#include "requests/child_screen.hpp"

namespace tavrin {

ChildOutcome on_child_screen(RequestContext& context, const std::function<ChildOutcome()>& child) {
  enter_child_screen(context.screen, context.console);
  ChildOutcome outcome = child();
  leave_child_screen(context.screen, context.console, context.names, context.config.tab_width);
  return outcome;
}

}  // namespace tavrin
