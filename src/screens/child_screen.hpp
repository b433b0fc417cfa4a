#pragma once

#include <functional>
#include <string_view>

#include "platform/child_process.hpp"
#include "requests/writer_setup.hpp"
#include "screens/command.hpp"
#include "screens/run_context.hpp"

namespace tavrin {

// Runs a child program (child() starts it and waits for it) on the terminal lent to it, the
// one place that does: before it the screen cleared, the console cursor on row 2 where the
// child's output begins, the key line shown; after it the terminal taken back, the key line
// and the cursor hidden, the screen cleared and row 0 drawn, the calling screen drawing the
// rest.
ChildOutcome on_child_screen(RunContext& run, const std::function<ChildOutcome()>& child);

// "-- 何かキーを押すと戻ります --": below what a command given a record with | wrote.
inline constexpr HelpText kPressAKeyNotice = {
    "-- Press any key to go back --",
    "-- \x89\xBD\x82\xA9\x83L\x81[\x82\xF0\x89\x9F\x82\xB7\x82\xC6\x96\xDF\x82\xE8\x82\xDC"
    "\x82\xB7 --"};

// Right after a child that on_child_screen ran, before anything is drawn: what it wrote stays
// on the terminal, kPressAKeyNotice below it, until a key (which does nothing else). A size
// change meanwhile lays the screen out for the new size and draws it (redraw).
void wait_after_child(RunContext& run, const RedrawScreen& redraw);

// What the writers get of the run for a request about one of its logs (the record's, or the
// SIG's): that log's files, children run on the child screen, and the wait while another
// run's editor has a request file stands on the key-help line, redraw drawing the screen under
// it again after a size change.
WriterSetup writer_setup(RunContext& run, const RunLog& log, const RedrawScreen& redraw = {});

}  // namespace tavrin
