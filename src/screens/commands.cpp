/*
 * Holds the help text and the two behaviour flags of the commands in a constant table, and finds a
 * command's row by using its enum value as the index. That makes the table's order part of its
 * meaning, so a check at compile time compares position and value.
 */
#include "screens/commands.hpp"

#include <array>

namespace tavrin {

namespace {

struct Entry {
  Command command;
  CommandInfo info;
};

// The flags stand in the order refused_on_telegrams, redraw_after: download, with true and false,
// does nothing on a telegram record and needs no page redraw.
constexpr std::array kCommands = {
    Entry{Command::leave, {"leave this screen", false, false}},
    Entry{Command::view, {"read the article", true, true}},
    Entry{Command::header_box, {"show the article's header", false, true}},
    Entry{Command::sig_list, {"list the SIGs of the log", false, true}},
    Entry{Command::response, {"respond to the article", true, true}},
    Entry{Command::mail, {"write a mail to the sender", false, true}},
    Entry{Command::bmail, {"send a file to the sender (B-mail)", true, true}},
    Entry{Command::new_message, {"start a new topic in the SIG", true, true}},
    Entry{Command::new_topic, {"start a new topic in the SIG", false, true}},
    Entry{Command::upload, {"request an upload to the SIG", false, true}},
    Entry{Command::download, {"request the article's file", true, false}},
    Entry{Command::ish, {"decode the article with ISH", true, true}},
    Entry{Command::user_command_1, {"run the USER= command", false, true}},
    Entry{Command::user_command_2, {"run the USER2= command", false, true}},
    Entry{Command::copy_sig_list, {"copy the SIG list into the current directory", false, false}},
    Entry{Command::line_up, {"one line up", false, false}},
    Entry{Command::line_down, {"one line down", false, false}},
    Entry{Command::page_up, {"one page up", false, false}},
    Entry{Command::page_down, {"one page down", false, false}},
    Entry{Command::search, {"search for a text", false, false}},
    Entry{Command::search_next, {"search for the same text forward", false, false}},
    Entry{Command::search_previous, {"search for the same text backward", false, false}},
    Entry{Command::help, {"show these keys", false, true}},
};

// Compares the rows present with their positions, so a command appended to the enum needs its row
// appended to the table as well.
constexpr bool in_enum_order() {
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    if (static_cast<std::size_t>(kCommands[i].command) != i) return false;
  }
  return true;
}
static_assert(in_enum_order(), "one entry per command, in the order of the enum");

}  // namespace

// The command must be a declared enumerator, as the index is not checked; the reference stays good
// for the whole run.
const CommandInfo& command_info(Command command) {
  return kCommands[static_cast<std::size_t>(command)].info;
}

}  // namespace tavrin
