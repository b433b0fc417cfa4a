#pragma once

#include "console/text_screen.hpp"
#include "screens/command.hpp"
#include "screens/run_context.hpp"

namespace tavrin {

// " 何かキーを押すと戻ります。"
inline constexpr std::string_view kHelpFooter =
    " \x89\xBD\x82\xA9\x83L\x81[\x82\xF0\x89\x9F\x82\xB7\x82\xC6\x96\xDF\x82\xE8\x82\xDC\x82\xB7"
    "\x81"
    "B";

// The keys of a screen and what each does there, from its key map, in the locale's language
// (Japanese, else English), over rows 1 to R - 2 in the screen's text colour, with the footer on
// the key-help line in its help colour; any key returns, and the screen draws itself again. A size
// change meanwhile draws the screen and the help again.
void show_help(RunContext& run, KeyMap keys, TextAttr text_colour, TextAttr help_colour,
               const RedrawScreen& redraw);

}  // namespace tavrin
