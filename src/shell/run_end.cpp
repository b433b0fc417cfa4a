/*
 * Puts the screen into its last state and writes the messages a run leaves on standard error. The
 * drawing functions share one clearing step, then place the cursor and finish with sync_cursor(),
 * so that the place handed on is the final one. The write functions go past the TextScreen
 * straight to the ConsolePort. For a fatal error the two halves work in turn:
 * clear_for_fatal_message() prepares the screen, and write_fatal_message() follows once the
 * terminal is given back.
 */
#include "shell/run_end.hpp"

#include <unistd.h>

#include <string>

#include "console/colours.hpp"
#include "console/console_modes.hpp"
#include "platform/fatal_error.hpp"
#include "screens/command.hpp"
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
  // Both texts stand on row 1, so row 3 leaves the cursor clear of them; the plain attribute comes
  // after them so that their colours do not carry on.
  locate(screen, 0, 3);
  set_console_attr(screen, console, colour::kPlain);
  sync_cursor(screen);
}

void clear_for_fatal_message(TextScreen& screen) {
  clear_for_ending(screen);
  locate(screen, 0, 1);
  sync_cursor(screen);
}

void write_unsaved_marks(ConsolePort& console, const std::vector<FileFailure>& failures) {
  // An empty list writes nothing, so a caller need not test for it.
  for (const FileFailure& failure : failures) {
    console.write_error(
        "tavrin: " + console.sjis_from_terminal(failure.text()) +
        std::string(in_language({messages::kMarksNotKept, messages::kMarksNotKeptJapanese},
                                console.japanese())) +
        "\n");
  }
}

void write_kept_marks(ConsolePort& console, const std::vector<FileFailure>& kept) {
  for (const FileFailure& file : kept) {
    // The path alone is named here, not text() as for the unsaved marks, because the marks were
    // kept.
    console.write_error("tavrin: " + console.sjis_from_terminal(file.path) +
                        std::string(in_language({messages::kMarksKeptForNextRun,
                                                 messages::kMarksKeptForNextRunJapanese},
                                                console.japanese())) +
                        "\n");
  }
}

void write_unsaved_history(ConsolePort& console, const FileFailure& failure) {
  console.write_error(
      "tavrin: " + console.sjis_from_terminal(failure.text()) +
      std::string(in_language({messages::kHistoryNotKept, messages::kHistoryNotKeptJapanese},
                              console.japanese())) +
      "\n");
}

void write_fatal_message(ConsolePort& console, const DerivedNames& names, const FatalError& error) {
  std::string message;
  switch (error.code) {
    case kFatalLogNotOpened:
      message = std::string(messages::kFatal1Before) + names.log_display_name +
                std::string(messages::kFatal1After);
      break;
    case kFatalArticleNotFound:
      message = messages::kFatal2;
      break;
    case kFatalFileNotOpened:
      message = messages::kFatal3;
      break;
    case kFatalNothingFound:
      message = messages::kFatal4;
      break;
    // A code without a case of its own still gets a message, the general one.
    default:
      message = messages::kFatalOther;
      break;
  }
  console.write_error_in(colour::kFatalPrompt, messages::kFatalPrompt);
  console.write_error_in(colour::kFatalMessage, message);
  // Without a note the line is left out, as it would hold nothing but the prefix.
  if (!error.note.empty()) {
    console.write_error("tavrin: " + console.sjis_from_terminal(error.note) + "\n");
  }
}

void show_interrupted(TextScreen& screen, ConsolePort& console) {
  clear_for_ending(screen);
  locate(screen, 0, 1);
  set_console_attr(screen, console, colour::kPlain);
  sync_cursor(screen);
}

void write_usage(ConsolePort& console) {
  console.write_error(messages::kUsageLine);
}

void remove_work_files(const RunPaths& paths) {
  ::unlink(paths.quote_file.c_str());
  ::unlink(paths.sig_list.c_str());
}

}  // namespace tavrin
