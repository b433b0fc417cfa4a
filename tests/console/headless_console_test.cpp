/*
 * Checks that a headless console converts UTF-8 to Shift-JIS, giving 81 AC for é.
 */
#include "console/headless_console.hpp"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(StreamCodeset, HeadlessConsoleTakesUtf8) {
  const HeadlessConsole console;
  EXPECT_EQ(console.sjis_from_terminal("ログ\xC3\xA9"), "\x83\x8D\x83O\x81\xAC");
}

}  // namespace
}  // namespace tavrin
