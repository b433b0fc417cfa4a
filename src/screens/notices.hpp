#pragma once

#include <functional>
#include <string>

#include "console/console_port.hpp"
#include "console/text_screen.hpp"
#include "requests/child_run.hpp"

namespace tavrin {

// The key-help line's notice for a child that could not be run, the program named with the
// setting that named it and the reason ("EDITOR vz.com が見つかりません"), and what stays
// appended; empty when the child ran. Shift-JIS, cut to the screen's width.
std::string child_notice(const ChildRun& run, const ConsolePort& console);

// " ☆ 書き出しました ☆ " framed in the middle of the screen while write() runs, and at least
// half a second, keys meanwhile thrown away; the screen is as it was afterwards.
void show_written_notice(TextScreen& screen, ConsolePort& console,
                         const std::function<void()>& write);

}  // namespace tavrin
