#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "harness/emulator.hpp"

namespace tavrin::e2e {

// Every cell of the screen as it stood at one moment, with the cursor.
struct ScreenSnapshot {
  int rows = 0;
  int columns = 0;
  std::vector<Cell> cells;
  CursorPosition cursor;
  bool cursor_visible = false;
  std::string text;  // the dump, for messages
};

ScreenSnapshot snapshot(const Emulator& screen);

// The screen holds exactly what it held: every cell's character, width, colours and
// attributes, and the cursor's visibility.
::testing::AssertionResult same_screen(const ScreenSnapshot& before, const Emulator& now);

}  // namespace tavrin::e2e
