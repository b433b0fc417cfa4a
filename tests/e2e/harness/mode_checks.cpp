/*
 * Searches a run's recorded output for terminal modes that were switched on and not switched off
 * afterwards. For each mode in a table it finds the last sequence that sets it and the last that
 * clears it, and the later of the two decides. It works on the bytes alone and needs no emulator.
 */
#include "harness/mode_checks.hpp"

#include <regex>
#include <string>

namespace tavrin::e2e {

namespace {

// Where the last match of the pattern begins; npos when there is none.
std::size_t last_match(std::string_view output, const std::regex& pattern) {
  std::size_t last = std::string_view::npos;
  // Iterating over pointers lets the view be searched without a copy or a terminating NUL, and the
  // positions count from the start of the output.
  for (auto it = std::cregex_iterator(output.data(), output.data() + output.size(), pattern);
       it != std::cregex_iterator(); ++it)
    last = static_cast<std::size_t>(it->position());
  return last;
}

}  // namespace

::testing::AssertionResult no_mode_left_set(std::string_view output) {
  struct Mode {
    const char* name;
    std::regex set;
    std::regex cleared;
  };
  // A scrolling region is set with two numbers, as in ESC [ 2 ; 23 r, and cleared by the bare ESC
  // [ r.
  const Mode modes[] = {
      {"application cursor keys", std::regex("\x1b\\[\\?1h"), std::regex("\x1b\\[\\?1l")},
      {"application keypad", std::regex("\x1b="), std::regex("\x1b>")},
      {"a scrolling region", std::regex("\x1b\\[[0-9]+;[0-9]+r"), std::regex("\x1b\\[r")},
      {"mouse presses reported", std::regex("\x1b\\[\\?1000h"), std::regex("\x1b\\[\\?1000l")},
      {"mouse drags reported", std::regex("\x1b\\[\\?1002h"), std::regex("\x1b\\[\\?1002l")},
      {"all mouse motion reported", std::regex("\x1b\\[\\?1003h"), std::regex("\x1b\\[\\?1003l")},
      {"SGR mouse reports", std::regex("\x1b\\[\\?1006h"), std::regex("\x1b\\[\\?1006l")},
      {"origin mode", std::regex("\x1b\\[\\?6h"), std::regex("\x1b\\[\\?6l")},
      {"bracketed paste", std::regex("\x1b\\[\\?2004h"), std::regex("\x1b\\[\\?2004l")},
  };
  for (const Mode& mode : modes) {
    const std::size_t set = last_match(output, mode.set);
    // A mode that was never set has nothing to clear.
    if (set == std::string_view::npos) continue;
    const std::size_t cleared = last_match(output, mode.cleared);
    // Set at byte 10, cleared at 50 and set again at 90 fails, as 50 < 90.
    if (cleared == std::string_view::npos || cleared < set) {
      return ::testing::AssertionFailure() << mode.name << " left set";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tavrin::e2e
