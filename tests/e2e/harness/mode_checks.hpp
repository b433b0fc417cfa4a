#pragma once

#include <gtest/gtest.h>

#include <string_view>

// Terminal modes that the emulator does not report, read from the bytes the terminal got:
// those of the program and of every child it ran, in the order they came.
namespace tavrin::e2e {

// Application cursor keys (ESC [ ? 1 h), the application keypad (ESC =), a scrolling region
// (ESC [ top ; bottom r), mouse tracking of each kind (1000, 1002, 1003, 1006), origin mode
// (6) and bracketed paste (2004), each set by someone, are cleared again after the last time.
::testing::AssertionResult no_mode_left_set(std::string_view output);

}  // namespace tavrin::e2e
