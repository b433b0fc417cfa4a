/*
 * Checks the attribute output, the saving and restoring of input modes, and key reading against a
 * HeadlessConsole, which records bytes and frames and counts the calls made to it.
 */
#include "console/console_modes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/headless_console.hpp"
#include "platform/exit_handlers.hpp"

namespace tavrin {
namespace {

TEST(ConsoleModes, SetConsoleAttrWritesTheSgrOfTheAttribute) {
  struct AttrCase {
    TextAttr attr;
    std::string bytes;
  };
  // The top three bits of the attribute choose the colour; of the low bits, 2 adds blink (5), 4
  // reverse (7) and 8 underline (4), in that order. 0xC7 has 2 and 4 set and gives 33;5;7.
  const std::vector<AttrCase> cases = {
      {0xC7, "\x1b[33;5;7m"},   {0xC1, "\x1b[33m"},   {0x41, "\x1b[31m"}, {0xE1, "\x1b[37m"},
      {0xEF, "\x1b[37;5;7;4m"}, {0x01, "\x1b[30m"},   {0x21, "\x1b[34m"}, {0x89, "\x1b[32;4m"},
      {0x65, "\x1b[35;7m"},     {0xA3, "\x1b[36;5m"},
  };
  for (const AttrCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attr));
    HeadlessConsole console;
    TextScreen screen(25);
    set_console_attr(screen, console, c.attr);
    EXPECT_EQ(console.stream(), c.bytes);
    EXPECT_EQ(screen.attr, c.attr);
  }
}

TEST(ConsoleModes, EnteringTheInputModeTwiceSavesAndRegistersOnce) {
  HeadlessConsole console;
  ExitHandlers handlers;
  InputModes modes;
  enter_input_mode(modes, console, handlers);
  // The modes are installed again but not saved again: a second copy would hold the run's own
  // modes in place of the user's.
  enter_input_mode(modes, console, handlers);
  EXPECT_TRUE(modes.saved);
  EXPECT_EQ(console.installs(), 2);
  EXPECT_EQ(console.saves(), 1);
  EXPECT_EQ(console.restores(), 0);
  handlers.run();
  EXPECT_EQ(console.restores(), 1);
}

TEST(ConsoleModes, RestoreWithoutASavedCopyChangesNothing) {
  HeadlessConsole console;
  InputModes modes;
  restore_user_modes(modes, console);
  EXPECT_EQ(console.restores(), 0);
}

// Reads until the typed input is used up. The console then throws RunInterrupted with signal
// number 0, which is the way out of the endless loop.
std::vector<int> read_keys(HeadlessConsole& console) {
  TextScreen screen(25);
  std::vector<int> keys;
  try {
    for (;;)
      keys.push_back(read_key(screen, console));
  } catch (const RunInterrupted& stop) {
    EXPECT_EQ(stop.signal_number, 0);
  }
  return keys;
}

TEST(ConsoleModes, ReadKeyYieldsEachCodeAsItCame) {
  HeadlessConsole console;
  console.type_key(kKeyUp);
  console.type_key(kKeyShiftF10);
  // Expected as 0xFF, so bytes must come back unsigned; as a signed char it would be -1.
  console.type("\xFF");  // a byte of its own, never taken with the next for a key
  console.type("H");
  console.type("\x96\xBC");  // a double-byte character is two results
  console.type_key(kKeyReturn);
  EXPECT_EQ(read_keys(console),
            (std::vector<int>{kKeyUp, kKeyShiftF10, 0xFF, 'H', 0x96, 0xBC, kKeyReturn}));
}

TEST(ConsoleModes, ReadKeyShowsTheGridBeforeWaiting) {
  HeadlessConsole console;
  console.type("x");
  TextScreen screen(25);
  locate(screen, 3, 4);
  EXPECT_EQ(read_key(screen, console), 'x');
  // The frame must go out before the wait, or the user would be asked for a key in front of an
  // outdated screen.
  EXPECT_EQ(console.frames(), 1);
  EXPECT_EQ(console.last_frame().position, screen.position);
}

}  // namespace
}  // namespace tavrin
