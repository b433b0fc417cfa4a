#pragma once

#include <string>
#include <string_view>

#include "common/run_context.hpp"
#include "screens/commands.hpp"
#include "screens/list_screen.hpp"

namespace tavrin {

struct Performed {
  bool done = false;        // something ran: the screen's redraw rule applies
  int shown = -1;           // the record the viewer showed last, after Command::view
  std::string notice = {};  // stands on the key-help line until the next key
};

// The one place where a command that leads out of a screen is carried out, for every screen:
// another screen, a box, or a writer, on a record of the index. A command refused on
// telegram records does nothing on one; HOME/CLR and SHIFT+HOME/CLR nothing while their
// command is empty.
Performed perform_on_record(Command command, int record, RunContext& run,
                            const RedrawScreen& redraw);
// The same for the SIG of an entry of the SIG list.
Performed perform_on_sig(Command command, std::string_view sig_name, RunContext& run,
                         const RedrawScreen& redraw);

}  // namespace tavrin
