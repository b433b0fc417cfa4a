#include "shell/run_end.hpp"

#include <unistd.h>

#include <string>

#include "console/colours.hpp"
#include "console/console_modes.hpp"
#include "platform/fatal_error.hpp"
#include "shell/messages.hpp"

namespace tavrin {

namespace {

// Every end screen begins so: the key line and the cursor shown, as the shell expects them.
void clear_for_ending(TextScreen& screen) {
  clear_screen(screen);
  cursor_on(screen);
  fkey_line_on(screen);
}

}  // namespace

void draw_farewell(TextScreen& screen, ConsolePort& console, std::uint8_t tab_width) {
  clear_for_ending(screen);
  locate(screen, 2, 1);
  screen.attr = colour::kFarewell;
  put_text(screen, messages::kFarewell, tab_width);
  screen.attr = colour::kFarewellName;
  locate(screen, 20, 1);
  put_text(screen, messages::kNameAndVersion, tab_width);
  locate(screen, 0, 3);
  set_console_attr(screen, console, colour::kPlain);
  sync_cursor(screen);
}

void show_fatal_message(TextScreen& screen, ConsolePort& console, const DerivedNames& names,
                        int code, std::string_view note) {
  clear_for_ending(screen);
  locate(screen, 0, 1);
  set_console_attr(screen, console, colour::kFatalPrompt);
  console.write_stream(screen, messages::kFatalPrompt);
  set_console_attr(screen, console, colour::kFatalMessage);
  switch (code) {
    case kFatalLogNotOpened:
      console.write_stream(screen, messages::kFatal1Before);
      console.write_stream(screen, names.log_display_name);
      console.write_stream(screen, messages::kFatal1After);
      break;
    case kFatalArticleNotFound:
      console.write_stream(screen, messages::kFatal2);
      break;
    case kFatalFileNotOpened:
      console.write_stream(screen, messages::kFatal3);
      break;
    case kFatalNothingFound:
      console.write_stream(screen, messages::kFatal4);
      break;
    default:
      console.write_stream(screen, messages::kFatalOther);
      break;
  }
  if (!note.empty()) {
    // Paths and the system's texts come in the terminal's codeset; a control byte in a path
    // is not the terminal's to act on.
    std::string text(note);
    for (char& c : text) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    console.write_stream(screen, console.sjis_from_terminal(text));
    console.write_stream(screen, "\n");
  }
  set_console_attr(screen, console, colour::kPlain);
  sync_cursor(screen);
}

void show_interrupted(TextScreen& screen, ConsolePort& console) {
  clear_for_ending(screen);
  locate(screen, 0, 1);
  set_console_attr(screen, console, colour::kPlain);
  sync_cursor(screen);
}

void write_usage(TextScreen& screen, ConsolePort& console) {
  console.write_stream(screen, messages::kUsage1);
  console.write_stream(screen, messages::kUsage2);
  console.write_stream(screen, messages::kUsage3);
  console.write_stream(screen, messages::kUsage4);
}

void remove_work_files(const RunPaths& paths) {
  ::unlink(paths.quote_file.c_str());
  ::unlink(paths.sig_list.c_str());
}

}  // namespace tavrin
