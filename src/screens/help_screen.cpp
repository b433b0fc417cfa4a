#include "screens/help_screen.hpp"

#include <string>

#include "console/console_modes.hpp"
#include "text/fields.hpp"

namespace tavrin {

namespace {

constexpr std::size_t kKeysWidth = 22;

void draw_help(RunContext& run, const std::vector<HelpEntry>& entries, TextAttr text_colour,
               TextAttr help_colour) {
  TextScreen& screen = run.screen;
  const int rows = screen.rows - 2;
  screen.attr = text_colour;
  for (int row = 1; row <= rows; ++row) {
    const std::size_t i = static_cast<std::size_t>(row - 1);
    std::string line;
    if (i < entries.size()) line = "  " + field_left(entries[i].keys, kKeysWidth) + "  ";
    if (i < entries.size()) line += entries[i].what;
    locate(screen, 0, row);
    put_text(screen, field_left(line, kColumns), run.tab());
  }
  locate(screen, 0, screen.rows - 1);
  screen.attr = help_colour;
  put_text(screen, field_left(kHelpFooter, kColumns), run.tab());
}

}  // namespace

void show_help(RunContext& run, KeyMap keys, TextAttr text_colour, TextAttr help_colour,
               const RedrawScreen& redraw) {
  const std::vector<HelpEntry> entries = help_entries(keys);
  draw_help(run, entries, text_colour, help_colour);
  while (read_key(run.screen, run.console) == kKeyResize) {
    adopt_terminal_size(run.screen, run.console);
    redraw();
    draw_help(run, entries, text_colour, help_colour);
  }
}

}  // namespace tavrin
