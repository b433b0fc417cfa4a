#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "harness/emulator.hpp"
#include "harness/terminal_session.hpp"

// The file-name prompt as the terminal shows it, and typing into it.
namespace tavrin::e2e {

namespace texts {
inline constexpr std::string_view kPromptTop = "   ファイル名を入力してください。";
inline constexpr std::string_view kPromptBottom = "[ESC]:中止";
}  // namespace texts

// The box on rows middle - 1 to middle + 1 (middle = rows / 2), columns 12 to 64, cyan
// reverse, with the white field from column 13: ">" and then the text typed so far, blanks
// after it, and the cursor shown at cursor_column.
::testing::AssertionResult prompt_shows(const Emulator& screen, std::string_view utf8_text,
                                        int cursor_column);

// Types each character of the UTF-8 text as the terminal sends it, one after the other
// without waiting for the program to show it, then waits for the program.
void type_text(TerminalSession& session, std::string_view utf8);

}  // namespace tavrin::e2e
