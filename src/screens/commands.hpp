#pragma once

#include <cstdint>
#include <string_view>

namespace tavrin {

// What a key asks a screen to do. Every screen's keys lead to one of these (key_maps.hpp),
// and one table says how each behaves wherever it is asked for.
enum class Command : std::uint8_t {
  leave,           // back to the screen before; in the title list, the end of the run
  view,            // the article viewer on the current record
  header_box,      // the header box of the current record
  sig_list,        // the SIG list screen
  response,        // a response to the record: quote file, script, editor
  mail,            // a mail to the record's sender
  bmail,           // a B-mail request to the record's sender
  new_message,     // a new topic in the record's SIG, or a mail on a mail record
  new_topic,       // a new topic in the SIG of the SIG list entry
  upload,          // an upload request to the SIG of the SIG list entry
  download,        // a download request for the file the article offers
  ish,             // the article to the ISH decoder
  user_command_1,  // the USER= command
  user_command_2,  // the USER2= command
  copy_sig_list,   // the SIG list file copied beside the log
  line_up,         // the bar, or the article, one line
  line_down,
  page_up,  // the bar, or the article, one page
  page_down,
  search,           // a text asked for, then the next place that holds it
  search_next,      // the same text again, forward
  search_previous,  // the same text again, backward
  help,             // the keys of the screen
};

struct CommandInfo {
  std::string_view what;      // for the help screen and the manual, in a few words
  bool refused_on_telegrams;  // does nothing at all on a telegram record
  bool redraw_after;          // the screen draws its page again after it
};

const CommandInfo& command_info(Command command);

}  // namespace tavrin
