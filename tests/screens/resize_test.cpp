// A size change while a screen waits for a key: the screen is laid out for the new row count
// and drawn whole, the key-help line on the new last row.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "console/console_modes.hpp"
#include "console/keys.hpp"
#include "screens/article_viewer.hpp"
#include "screens/banner.hpp"
#include "screens/grid_checks.hpp"
#include "screens/header_box.hpp"
#include "screens/screen_fixture.hpp"
#include "screens/sig_list.hpp"
#include "screens/title_list.hpp"

namespace tavrin {
namespace {

// Thirty records overflow the 23 list rows of a 25-row screen but would fit whole on the 38 list
// rows of a 40-row one, so the cases can tell a first record that is kept from one pulled back to
// 0.
std::string thirty_records() {
  LogText log;
  log.sig("PROGRAM");
  for (int i = 0; i < 30; ++i)
    log.record(kNarrowHeading, 100 + i, "ABC1234", "Title " + std::to_string(i), {"text"});
  return log.bytes();
}

std::string long_article() {
  std::vector<std::string> text;
  for (int i = 0; i < 100; ++i)
    text.push_back("line " + std::to_string(i));
  return LogText().sig("PROGRAM").record(kNarrowHeading, 1, "ABC1234", "long", text).bytes();
}

::testing::AssertionResult banner_on_row_0(ScreenFixture& f, const TextScreen& frame) {
  // The expected banner is drawn on a scratch screen of the same height, and row 0 alone is
  // compared, codes and attributes both, so the check serves the list and the viewer alike.
  TextScreen banner(frame.rows);
  draw_banner(banner, f.run().banner_names(), 4);
  draw_banner_help_key(banner, false, 4);
  const auto attrs = [](const TextScreen& s) {
    return std::vector<TextAttr>(s.attrs.begin(), s.attrs.begin() + kColumns);
  };
  if (row_codes(frame, 0) == row_codes(banner, 0) && attrs(frame) == attrs(banner)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no banner on row 0";
}

// The title list from record first on, the bar on record barred, the help line last.
void expect_title_list(ScreenFixture& f, const TextScreen& frame, int first, int barred) {
  const int rows = frame.rows;
  EXPECT_TRUE(banner_on_row_0(f, frame));
  for (int row = 1; row <= rows - 2; ++row) {
    // The list has rows - 2 rows, 23 on a 25-row screen. Those past the last record must be blank,
    // which catches remains of an earlier layout.
    const int record = first + row - 1;
    EXPECT_TRUE(row_shows(
        frame, row, record < f.index().article_count ? format_title_line(f.index()[record]) : ""))
        << "row " << row;
  }
  // Comparing the whole set of barred rows also fails on a second bar left behind. With first 5
  // and barred 22 the one bar belongs on row 18.
  EXPECT_EQ(rows_in(frame, 0x85), std::vector<int>{barred - first + 1});
  EXPECT_TRUE(row_shows(frame, rows - 1, kTitleHelpLine));
  EXPECT_TRUE(attrs_are(frame, 0, rows - 1, 80, 0xA5));
}

TEST(Resize, TheTitleListKeepsTheBarOnItsRecordAndTheHelpOnTheLastRow) {
  struct Case {
    const char* what;
    int rows;
    std::vector<int> keys;
    int new_rows;
    int first;   // record on row 1 afterwards
    int barred;  // record under the bar
  };
  // The first record moves only as far as the bar needs. From 25 to 24 rows the page shrinks to
  // 22, so record 22 stays visible only if the list starts at 1, while record 1 leaves it at 0. On
  // 8 rows a page is 6, and record 10 needs a start of 5. More rows do not pull the start back: 8
  // to 40 keeps record 6 on row 1 and leaves blank rows below record 29.
  const Case cases[] = {
      {"25 to 24 with the bar on the last list row", 25, std::vector<int>(22, kKeyDown), 24, 1, 22},
      {"25 to 24 with the bar higher up", 25, {kKeyDown}, 24, 0, 1},
      {"24 to 25", 24, std::vector<int>(21, kKeyDown), 25, 0, 21},
      {"25 to 8", 25, std::vector<int>(10, kKeyDown), 8, 5, 10},
      {"on a later page, 25 to 20", 25, {kKeyRight, kKeyDown}, 20, 23, 24},
      {"8 to 40", 8, {kKeyRight, kKeyDown}, 40, 6, 7},
      {"more rows than the grid holds", 25, {kKeyDown}, 300, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenFixture f(thirty_records(), c.rows);
    f.parse();
    for (int key : c.keys)
      f.console().type_key(key);
    // The size change is queued behind the keys, so it arrives with the bar already in place. The
    // Esc from keys() then ends the loop, and the last frame is the one drawn for the new size.
    f.console().type_resize(c.new_rows, 80);
    f.keys({});
    title_list_loop(f.run());
    const TextScreen& frame = f.console().last_frame();
    // A terminal of 300 rows gets a grid of 255, so the help line is expected on row 254.
    ASSERT_EQ(frame.rows, std::min(c.new_rows, 255));
    expect_title_list(f, frame, c.first, c.barred);
  }
}

TEST(Resize, TheBarKeysWorkOnTheNewPage) {
  ScreenFixture f(thirty_records(), 25);
  f.parse();
  f.console().type_resize(10, 80);
  // RIGHT goes to record 8, DOWN to 9, and LEFT to the page before, with the bar on its last
  // record, 7. With the old page of 23 the bar would end on record 22.
  f.keys({kKeyRight, kKeyDown, kKeyLeft});  // a page of 8 rows
  title_list_loop(f.run());
  expect_title_list(f, f.console().last_frame(), 0, 7);
}

TEST(Resize, TooSmallShowsTheMessageUntilTheTerminalFitsAgain) {
  ScreenFixture f(thirty_records(), 25);
  f.parse();
  f.console().type_key(kKeyDown);
  // 70 columns are too narrow here and 7 rows below are too few, so each of the two changes shows
  // the message once.
  f.console().type_resize(20, 70);
  f.console().type("jk");  // keys while the message stands do nothing
  f.console().type_resize(7, 80);
  f.console().type_resize(24, 80);
  f.keys({});
  title_list_loop(f.run());
  EXPECT_EQ(f.console().shown_alone(), std::vector<std::string>(2, std::string(kTooSmallMessage)));
  expect_title_list(f, f.console().last_frame(), 0, 1);
}

TEST(Resize, TheViewerKeepsItsRecordAndLine) {
  for (int new_rows : {24, 30, 8}) {
    SCOPED_TRACE(new_rows);
    ScreenFixture f(long_article(), 25);
    f.parse();
    f.console().type_key(kKeyRight);  // line 22 on row 2
    f.console().type_resize(new_rows, 80);
    f.keys({});
    EXPECT_EQ(view_article(f.run(), 0), 0);
    const TextScreen& frame = f.console().last_frame();
    ASSERT_EQ(frame.rows, new_rows);
    EXPECT_TRUE(banner_on_row_0(f, frame));
    EXPECT_TRUE(row_shows(frame, 1, format_title_line(f.index()[0])));
    EXPECT_TRUE(attrs_are(frame, 0, 1, 10, 0x89));
    for (int row = 2; row <= new_rows - 2; ++row)
      EXPECT_TRUE(row_shows(frame, row, "line " + std::to_string(22 + row - 2))) << row;
    EXPECT_TRUE(row_shows(frame, new_rows - 1, viewer_help_line(22, 100, new_rows - 3)));
    EXPECT_TRUE(attrs_are(frame, 0, new_rows - 1, 80, 0xC5));
  }
}

TEST(Resize, TheViewerPagesByTheNewPage) {
  ScreenFixture f(long_article(), 25);
  f.parse();
  f.console().type_resize(10, 80);
  f.keys({kKeyRight, kKeyRight});
  view_article(f.run(), 0);
  EXPECT_TRUE(row_shows(f.console().last_frame(), 2, "line 14"));
}

TEST(Resize, TooSmallInTheViewerThenLargeAgain) {
  ScreenFixture f(long_article(), 25);
  f.parse();
  f.console().type_key(kKeyDown);
  f.console().type_resize(20, 70);
  f.console().type_resize(24, 80);
  f.keys({});
  view_article(f.run(), 0);
  EXPECT_EQ(f.console().shown_alone().size(), 1u);
  const TextScreen& frame = f.console().last_frame();
  ASSERT_EQ(frame.rows, 24);
  EXPECT_TRUE(banner_on_row_0(f, frame));
  EXPECT_TRUE(row_shows(frame, 2, "line 1"));
  EXPECT_TRUE(row_shows(frame, 23, viewer_help_line(1, 100, 21)));
}

// The box is drawn again at the new middle over the whole list, and after its key the list
// stands alone, the bar on the same record.
TEST(Resize, TheHeaderBoxIsDrawnAgainAtTheNewMiddle) {
  struct Case {
    const char* what;
    std::vector<int> keys;  // before SPACE
    int new_rows;
    int first, barred;
  };
  const Case cases[] = {
      {"25 to 20, the bar on row 1", {}, 20, 0, 0},
      {"25 to 20, the bar on the last list row", std::vector<int>(22, kKeyDown), 20, 5, 22},
      {"25 to 30", std::vector<int>(22, kKeyDown), 30, 0, 22},
      {"too small, then 24 rows", std::vector<int>(22, kKeyDown), 24, 1, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenFixture f(thirty_records(), 25);
    f.parse();
    for (int key : c.keys)
      f.console().type_key(key);
    f.console().type_key(kKeySpace);
    // This case passes through 6 rows first and must still start at record 1, as going straight to
    // 24 rows does. A list fitted to 6 rows, a page of 4, would start at record 19.
    if (c.new_rows == 24) f.console().type_resize(6, 80);
    f.console().type_resize(c.new_rows, 80);
    f.console().type("q");
    f.keys({});
    title_list_loop(f.run());
    const std::vector<TextScreen>& frames = f.console().frame_history();
    ASSERT_GE(frames.size(), 3u);
    // The q closes the box and brings one more frame of the list, so the box at its new place is
    // the frame before the last.
    const TextScreen& boxed = frames[frames.size() - 2];
    ASSERT_EQ(boxed.rows, c.new_rows);

    // Under the box: the list as it stands after the box has gone.
    const TextScreen& after = frames.back();
    expect_title_list(f, after, c.first, c.barred);
    // On 20 rows the box covers rows 9 to 12, against 11 to 14 on 25 rows, so rows 13 and 14 must
    // show the list again.
    const int top = c.new_rows / 2 - 1;
    const std::array<std::string, 4> box = header_box_rows(f.index()[c.barred]);
    // The final list with the box painted over it is the expected screen, since closing the box
    // leaves the list and its bar where they were. Comparing the whole grid catches any remains of
    // the old box.
    TextScreen want = after;
    want.attr = 0xE5;
    for (int i = 0; i < 4; ++i) {
      locate(want, 5, top + i);
      put_text(want, box[static_cast<std::size_t>(i)], 4);
      fill_attr(want, 5, top + i, 72, 0xE5);
    }
    EXPECT_EQ(boxed.codes, want.codes);
    EXPECT_EQ(boxed.attrs, want.attrs);
  }
}

TEST(Resize, TheSigListKeepsItsBarAndTheTitleListItsOwnAfterIt) {
  std::string log;
  {
    LogText text;
    for (int i = 0; i < 30; ++i)
      text.sig("SIG" + std::to_string(i));
    for (int i = 0; i < 30; ++i)
      text.record(kNarrowHeading, 100 + i, "ABC1234", "Title " + std::to_string(i), {"text"});
    log = text.bytes();
  }
  ScreenFixture f(log, 25);
  f.parse();
  for (int i = 0; i < 22; ++i)
    f.console().type_key(kKeyDown);  // the title list's bar on its last row
  f.console().type_key(kKeyTab);
  for (int i = 0; i < 20; ++i)
    f.console().type_key(kKeyDown);  // the SIG list's bar on entry 20
  // The size changes while the SIG list is up: its page of 18 puts entry 3 on row 1 and entry 20
  // on row 18. The title list is seen at the new size only after TAB, and must then start at
  // record 5 to keep record 22 on its last row.
  f.console().type_resize(20, 80);
  f.console().type_key(kKeyTab);
  f.keys({});
  title_list_loop(f.run());
  const std::vector<TextScreen>& frames = f.console().frame_history();
  ASSERT_GE(frames.size(), 2u);
  const TextScreen& sig_list = frames[frames.size() - 2];
  ASSERT_EQ(sig_list.rows, 20);
  EXPECT_TRUE(banner_on_row_0(f, sig_list));
  for (int row = 1; row <= 18; ++row)
    EXPECT_TRUE(row_shows(sig_list, row, "\";SIG" + std::to_string(row + 2) + "\"")) << row;
  EXPECT_EQ(rows_in(sig_list, 0x85), std::vector<int>{18});
  EXPECT_TRUE(row_shows(sig_list, 19, kSigListHelpLine));
  expect_title_list(f, frames.back(), 5, 22);
}

TEST(Resize, TheMissingSigListMessageIsShownAgainAfterASizeChange) {
  // parse() is not called, so no SIG list has been written and the screen opens with the message.
  ScreenFixture f;
  f.console().type_resize(20, 80);
  f.keys({'x'});
  sig_list_screen(f.run());
  const std::vector<TextScreen>& frames = f.console().frame_history();
  // The message at the first size, the message again on 20 rows, and after x the empty list with
  // its bar on row 1. The size change must not count as the key that dismisses the message.
  ASSERT_EQ(frames.size(), 3u);
  ASSERT_EQ(frames[1].rows, 20);
  EXPECT_TRUE(row_shows(frames[1], 5, "        " + std::string(kSigListMissing)));
  EXPECT_TRUE(row_shows(frames[2], 19, kSigListHelpLine));
  EXPECT_EQ(rows_in(frames[2], 0x85), std::vector<int>{1});
}

}  // namespace
}  // namespace tavrin
