#include "screens/list_bar.hpp"

#include <gtest/gtest.h>

#include "console/keys.hpp"

namespace tavrin {
namespace {

struct BarCase {
  int count;
  int top, cursor;  // before
  int key;
  int want_top, want_cursor;
  bool restore, redraw;
};

// A page of 23 rows, as on a 25-row terminal.
constexpr int kPage = 23;

TEST(MoveBar, KeysOnListsOfSeveralLengths) {
  const BarCase cases[] = {
      // one record
      {1, 0, 0, kKeyDown, 0, 0, false, false},
      {1, 0, 0, kKeyUp, 0, 0, false, false},
      {1, 0, 0, kKeyRight, 0, 0, true, false},
      {1, 0, 0, kKeyLeft, 0, 0, true, false},
      // exactly one page
      {23, 0, 21, kKeyDown, 0, 22, true, false},
      {23, 0, 22, kKeyDown, 0, 22, false, false},
      {23, 0, 0, kKeyRight, 0, 22, true, false},
      {23, 0, 5, kKeyUp, 0, 4, true, false},
      // one more than a page
      {24, 0, 22, kKeyDown, 1, 22, false, true},
      {24, 1, 22, kKeyDown, 1, 22, false, false},
      {24, 1, 0, kKeyUp, 0, 0, false, true},
      {24, 0, 5, kKeyRight, 23, 0, true, true},
      {24, 23, 0, kKeyRight, 23, 0, true, false},
      {24, 1, 4, kKeyLeft, 0, 0, true, true},
      {24, 0, 4, kKeyLeft, 0, 0, true, false},
      // two pages exactly: RIGHT with exactly a page left does not turn it
      {46, 0, 0, kKeyRight, 23, 0, true, true},
      {46, 23, 0, kKeyRight, 23, 22, true, false},
      {46, 23, 22, kKeyLeft, 0, 22, true, true},
      // the full index
      {300, 100, 4, kKeyLeft, 77, 22, true, true},
      {300, 10, 3, kKeyLeft, 0, 9, true, true},
      {300, 277, 22, kKeyDown, 277, 22, false, false},
      {300, 270, 0, kKeyRight, 293, 0, true, true},
      {300, 293, 0, kKeyRight, 293, 6, true, false},
      {300, 50, 22, kKeyDown, 51, 22, false, true},
      // an empty list keeps the bar on the first row
      {0, 0, 0, kKeyRight, 0, 0, true, false},
      {0, 0, 0, kKeyDown, 0, 0, false, false},
  };
  for (const BarCase& c : cases) {
    ListBar bar{c.top, c.cursor};
    BarMove move = move_bar(bar, c.key, c.count, kPage);
    SCOPED_TRACE(testing::Message() << "count " << c.count << " at " << c.top << "+" << c.cursor
                                    << " key 0x" << std::hex << c.key);
    EXPECT_TRUE(move.handled);
    EXPECT_EQ(bar.top, c.want_top);
    EXPECT_EQ(bar.cursor, c.want_cursor);
    EXPECT_EQ(move.restore_row, c.restore);
    EXPECT_EQ(move.redraw, c.redraw);
  }
}

TEST(MoveBar, OtherKeysAreNotItsOwn) {
  ListBar bar{3, 4};
  for (int key : {kKeyReturn, kKeyEsc, static_cast<int>('R'), kKeyHomeClr, kKeyDel}) {
    EXPECT_FALSE(move_bar(bar, key, 100, kPage).handled);
    EXPECT_EQ(bar.top, 3);
    EXPECT_EQ(bar.cursor, 4);
  }
}

}  // namespace
}  // namespace tavrin
