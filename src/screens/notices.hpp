#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/colours.hpp"
#include "console/console_port.hpp"
#include "console/text_screen.hpp"
#include "requests/writer_setup.hpp"
#include "screens/command.hpp"
#include "screens/run_context.hpp"

namespace tavrin {

// A notice as the key-help line shows it: cut to the row's 80 cells at a character boundary
// and filled with blanks.
std::string help_line_notice(std::string_view text);

// The key-help line's notice for a child that could not be run, the program named with the
// setting that named it and the reason ("EDITOR vz.com が見つかりません", "EDITOR vz.com not
// found", in the console's language), and what stays appended; empty when the child ran.
// Shift-JIS, cut to the screen's width.
std::string child_notice(const ChildRun& run, const ConsolePort& console);

// " は編集中です。終わるまでお待ちください。  [ESC]:やめる ", after the file's name on the
// key-help line while another run's editor has the file.
inline constexpr HelpText kBeingEditedNotice = {
    " is being edited; please wait until it is done.  [ESC]:give up ",
    " \x82\xCD\x95\xD2\x8FW\x92\x86\x82\xC5\x82\xB7\x81"
    "B\x8FI\x82\xED\x82\xE9\x82\xDC\x82\xC5\x82\xA8\x91\xD2\x82\xBF\x82\xAD\x82\xBE\x82\xB3\x82"
    "\xA2\x81"
    "B  [ESC]:\x82\xE2\x82\xDF\x82\xE9 "};

// The key-help line while the file is being edited: its name, then the notice, cut to the
// row's 80 cells at a character boundary and filled with blanks.
std::string being_edited_line(std::string_view file_name, bool japanese);

// While another run's editor has the request file named (in the terminal's codeset), the
// key-help line says so and the run waits, trying taken() after every key and every tenth of a
// second, until it is true; ESC gives up (false). The line is put back either way. A size
// change meanwhile draws the screen again (redraw, or the banner alone when there is none) and
// the line on its new bottom row.
bool wait_while_edited(RunContext& run, const RedrawScreen& redraw, std::string_view file_name,
                       const std::function<bool()>& taken);

// The question on the key-help line, cut to the row's 80 cells at a character boundary, in
// the notices' colour or the one given, until a key answers it: true for Y or y, false for
// any other. The line is put back afterwards. A size change meanwhile draws the screen again
// (redraw) and the question on its new bottom row.
bool ask_yes(RunContext& run, const RedrawScreen& redraw, std::string_view question,
             TextAttr colour = colour::kWrittenNotice);
// The same question, answered by the key itself.
int ask_key(RunContext& run, const RedrawScreen& redraw, std::string_view question,
            TextAttr colour = colour::kWrittenNotice);

// " 同じ要求が既にあります。もう一度書きますか？ [Y]:はい/[他のキー]:いいえ", when a request's
// file holds it already (the writers' ask_again).
inline constexpr std::string_view kSameRequestQuestion =
    " \x93\xAF\x82\xB6\x97v\x8B\x81\x82\xAA\x8A\xF9\x82\xC9\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81"
    "B\x82\xE0\x82\xA4\x88\xEA\x93x\x8F\x91\x82\xAB\x82\xDC\x82\xB7\x82\xA9\x81H "
    "[Y]:\x82\xCD\x82\xA2/"
    "[\x91\xBC\x82\xCC\x83L\x81[]:\x82\xA2\x82\xA2\x82\xA6";

// " ☆ NAME に書き出しました ☆ " (NAME the file written, as its directory holds it) framed
// in the middle of the screen while write() runs, and at least half a second, keys meanwhile
// thrown away; the screen is as it was afterwards.
void show_written_notice(TextScreen& screen, ConsolePort& console, std::string_view file_name,
                         const std::function<void()>& write);

}  // namespace tavrin
