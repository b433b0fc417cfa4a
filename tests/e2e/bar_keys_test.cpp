// The bar and the page keys on lists longer than a page, on screens of several heights.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

#include "harness/log_builder.hpp"
#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

// Gives both the title written to the log and the one expected on screen: record 7 is "Title 007"
// in both.
std::string title_of(int record) {
  char text[32];
  std::snprintf(text, sizeof text, "Title %03d", record);
  return text;
}

// Records count from zero and carry the number 100 plus their index, so a row on screen tells
// which record it shows.
std::string long_log(int records) {
  LogBuilder log;
  log.sig("PROGRAM");
  for (int i = 0; i < records; ++i) {
    log.record(kNarrowHeader, 100 + i, "95/05/01", "09:00:00", "ABC1234", title_of(i),
               {"text of the article"});
  }
  return log.bytes();
}

// One list, the keys pressed on it and where the view must end up. Records count from 0 and screen
// rows too, but row 0 is the banner and the last row the key help, so a page holds rows - 2
// records: 23 on a 25-row terminal.
struct BarCase {
  const char* name;
  int rows;     // of the terminal
  int records;  // in the log
  std::vector<Key> keys;
  int top;      // record on row 1 afterwards
  int bar_row;  // screen row of the bar afterwards
};

// Lets GoogleTest print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const BarCase& c) {
  return out << c.name;
}

class BarKeys : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarKeys, MoveTheBarAndTurnPages) {
  const BarCase& c = GetParam();
  RunDirectory dir;
  dir.write("LONG.LOG", long_log(c.records));
  TerminalSession session(options_for(dir, {"LONG.LOG"}, c.rows));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  for (Key key : c.keys)
    session.press(key);

  const Emulator& s = session.screen();
  for (int row = 1; row <= c.rows - 2; ++row) {
    // With top at 23, row 7 holds record 29, the last of 30; row 8 would be record 30, so it and
    // the rows below must be blank.
    const int record = c.top + row - 1;
    if (record >= c.records) {
      EXPECT_TRUE(blank_from(s, row)) << "row " << row;
      continue;
    }
    EXPECT_TRUE(text_at(s, row, 0,
                        texts::title_line("PROGRAM", std::to_string(100 + record), "95/05/01", "09",
                                          "ABC1234", title_of(record))))
        << "row " << row;
    if (row == c.bar_row) {
      EXPECT_TRUE(attr_over(s, row, 0, 80, attr::kGreenReverse)) << "the bar";
    } else {
      EXPECT_TRUE(sig_article_colours(s, row));
    }
  }
  EXPECT_TRUE(text_at(s, c.rows - 1, 0, texts::kKeyHelp));
  EXPECT_TRUE(banner_row(s, "LONG.LOG"));
}

const Key D = Key::Down, U = Key::Up, L = Key::Left, R = Key::Right;

// With 23 to a page, Right from the start shows record 23 on row 1. Another Right finds no further
// page: of 30 records the bar goes to record 29 on row 7, of 46 to record 45 on row 23. Left puts
// the bar on the record just above the old first row: with top at 23 that is record 22 on row 23,
// with top at 2 it is record 1 on row 2. On the first page it goes to record 0.
INSTANTIATE_TEST_SUITE_P(
    Lists, BarKeys,
    ::testing::Values(BarCase{"start", 25, 30, {}, 0, 1}, BarCase{"down", 25, 30, {D}, 0, 2},
                      BarCase{"down_up", 25, 30, {D, U}, 0, 1},
                      BarCase{"up_at_top", 25, 30, {U}, 0, 1}, BarCase{"right", 25, 30, {R}, 23, 1},
                      BarCase{"right_to_last_record", 25, 30, {R, R}, 23, 7},
                      BarCase{"down_on_last_record", 25, 30, {R, R, D}, 23, 7},
                      BarCase{"left_lands_above_old_first_row", 25, 30, {R, L}, 0, 23},
                      BarCase{"down_on_last_row_scrolls", 25, 30, {R, L, D}, 1, 23},
                      BarCase{"left_with_small_top", 25, 30, {R, L, D, D, L}, 0, 2},
                      BarCase{"up_on_first_row_scrolls", 25, 30, {R, U}, 22, 1},
                      BarCase{"left_on_first_page", 25, 30, {D, D, L}, 0, 1},
                      BarCase{"right_with_exactly_a_page_left", 25, 46, {R, R}, 23, 23},
                      BarCase{"right_on_a_short_list", 25, 3, {R}, 0, 3},
                      BarCase{"right_on_30_rows", 30, 30, {R}, 28, 1},
                      BarCase{"right_right_on_30_rows", 30, 30, {R, R}, 28, 2},
                      BarCase{"eight_rows_down_scrolls", 8, 30, {D, D, D, D, D, D}, 1, 6},
                      BarCase{"eight_rows_right", 8, 30, {R}, 6, 1}),
    [](const ::testing::TestParamInfo<BarCase>& param_info) {
      // Becomes part of the test's name, so each case needs a distinct name of letters, digits and
      // underscores.
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace tavrin::e2e
