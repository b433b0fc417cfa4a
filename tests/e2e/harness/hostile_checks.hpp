#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "harness/emulator.hpp"
#include "harness/run_directory.hpp"
#include "harness/terminal_session.hpp"

// Checks shared by the tests of hostile input, faults and files shared between runs: the
// program still answering, and every way out giving the terminal back as it was.
namespace tavrin::e2e {

namespace texts {
inline constexpr std::string_view kFileNotOpened = "ファイルがオープンできませんでした。";
inline constexpr std::string_view kArticleNotRead = "アーティクルが読み出せません。";
inline constexpr std::string_view kWrittenNotice = "書き出しました";
}  // namespace texts

// The row of the list's bar (reverse video across the row), -1 when there is none.
int bar_row(const Emulator& screen);

// The title list still answers: DOWN and UP move the bar and back when there are two records
// or more; with opens_viewer, RET shows the viewer and RET comes back with the bar in place.
::testing::AssertionResult answers_keys(TerminalSession& session, int records, bool opens_viewer);

// How a run that has ended left the terminal: the exit status given, the modes as before the
// run, the cursor shown, the pen at the terminal's default, no title or other terminal
// property set, and no directory of work files left in dir (nor in tmp_dir, when given).
::testing::AssertionResult ended_with_terminal_back(TerminalSession& session,
                                                    const RunDirectory& dir,
                                                    const std::string& tmp_dir = "",
                                                    int exit_status = 0);

// ESC in the title list: the farewell on row 1, then ended_with_terminal_back.
::testing::AssertionResult leaves_with_bye(TerminalSession& session, const RunDirectory& dir,
                                           const std::string& tmp_dir = "");

// The run ends by itself with "TAVRIN >> " and message on row 1 of a cleared screen, then
// "tavrin: " and what failed and why on a line below it, ending with detail_end when given
// (the rows it is wrapped over joined); then ended_with_terminal_back with status 1.
::testing::AssertionResult ended_with_fatal(TerminalSession& session, const RunDirectory& dir,
                                            std::string_view message,
                                            std::string_view detail_end = {});

// The line that a fatal message's "tavrin: " begins below row 1, with the rows it wraps over;
// empty when there is none.
std::string fatal_detail(const Emulator& screen);

// None of the sequences that the program never sends itself went to the terminal: titles
// and other strings (OSC, DCS, APC, PM), resets, the alternate screen, queries that make the
// terminal answer as if keys were typed (but for the one cursor position question of the first
// frame), the bell, and C1 controls in their UTF-8 form.
::testing::AssertionResult no_foreign_sequences(std::string_view output);

// A key and the screen it leads to, however long a loaded machine takes to draw it; false
// when it did not come. Waiting for it matters: the program throws away keys that come
// while it is still at the one before.
bool press_for(TerminalSession& session, Emulator::Key key,
               const std::function<bool(const Emulator&)>& shows);

// A key whose action lends the terminal to a child program: done once ran() says the child
// has run and the screen, cleared for it, shows `back` again (the box asking to take back a
// script left as it was answered so that it stays). Only then does the program wait for the
// next key (keys that come while it is at work are thrown away).
::testing::AssertionResult key_through_child(TerminalSession& session, char32_t key,
                                             const std::function<bool()>& ran,
                                             const std::function<bool(const Emulator&)>& back);
// The box asking whether to take back a script the editor left as it was.
bool asks_take_back(const Emulator& screen);
// Once the child has run and the screen is back: when the box asks, the key answering it
// (a key other than Y keeps the script, as every test does that is about something else),
// and the screen back without it. False when it did not come back.
bool answered_take_back(TerminalSession& session, const std::function<bool(const Emulator&)>& back,
                        char32_t answer = U'n');

// D: done once the written notice has been shown and put away again; the question whether to
// write a request the list holds already is answered yes.
::testing::AssertionResult key_with_notice(TerminalSession& session, char32_t key = U'D');

// The names in a directory.
std::set<std::string> directory_entries(const std::string& path);

}  // namespace tavrin::e2e
