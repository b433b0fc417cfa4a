#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/names.hpp"
#include "common/run_context.hpp"
#include "console/console_port.hpp"
#include "console/text_screen.hpp"
#include "platform/child_process.hpp"

namespace tavrin {

// Before a child program: the screen cleared, the console cursor on row 2 where the child's
// output begins, the key line shown, and the terminal lent to the child.
void enter_child_screen(TextScreen& screen, ConsolePort& console);

// After it: the terminal taken back, the key line and the cursor hidden, the screen cleared
// and row 0 drawn; the calling screen redraws the rest.
void leave_child_screen(TextScreen& screen, ConsolePort& console, const DerivedNames& names,
                        std::uint8_t tab_width);

// Runs a child program (child() starts it and waits for it) between enter_child_screen and
// leave_child_screen.
ChildOutcome on_child_screen(RunContext& context, const std::function<ChildOutcome()>& child);

}  // namespace tavrin
