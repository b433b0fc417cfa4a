#include "screens/header_box.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/keys.hpp"
#include "screens/grid_checks.hpp"
#include "screens/screen_fixture.hpp"
#include "screens/title_list.hpp"

namespace tavrin {
namespace {

// The old machine's line-drawing codes: corners, horizontal, vertical.
constexpr std::string_view kTopLeft = "\x86\xB1";
constexpr std::string_view kTopRight = "\x86\xB5";
constexpr std::string_view kBottomLeft = "\x86\xB9";
constexpr std::string_view kBottomRight = "\x86\xBD";
constexpr std::string_view kVertical = "\x86\xA5";

std::string horizontals() {
  std::string out;
  for (int i = 0; i < 33; ++i)
    out += "\x86\xA3";
  return out;
}

const std::string kWorkedExample = testing::worked_example_log();

TEST(HeaderBoxRows, AWideLayoutRecordByteForByte) {
  ScreenFixture f(kWorkedExample);
  testing::write_file(f.dir().file("BBS.ID"), "ABC1234 TARO\r\n");
  f.parse();
  ASSERT_EQ(f.index().article_count, 3);
  const std::array<std::string, 4> rows = header_box_rows(f.index()[2]);
  EXPECT_EQ(rows[0], " " + std::string(kTopLeft) + horizontals() + std::string(kTopRight) + " ");
  EXPECT_EQ(rows[1], " " + std::string(kVertical) +
                         " SIG:PROGRAM                  No.  124 Date:95/03/16 Time:12:00:00" +
                         std::string(kVertical) + " ");
  EXPECT_EQ(rows[2], " " + std::string(kVertical) +
                         " ID:ABC1234  (extra) [ Second topic                              ]" +
                         std::string(kVertical) + " ");
  EXPECT_EQ(rows[3],
            " " + std::string(kBottomLeft) + horizontals() + std::string(kBottomRight) + " ");
  for (const std::string& row : rows)
    EXPECT_EQ(row.size(), 72u);
}

TEST(HeaderBoxRows, FieldsAreCutAtTheirWidthsAndShortOnesFilled) {
  ArticleRecord r;
  r.sig = "A_SIG_NAME_OF_THIRTY_BYTES_LON";
  r.num = "1234567";
  r.date = "95/3/4";
  r.time = "1:02:03";
  r.sender_id = "LONGSENDER";
  r.extra = "EXTRA_TOO_LONG";
  r.title = std::string(50, 'T');
  const std::array<std::string, 4> rows = header_box_rows(r);
  EXPECT_EQ(rows[1].substr(3, 66),
            " SIG:A_SIG_NAME_OF_THIRTY_BYT No.12345 Date:  95/3/4 Time: 1:02:03");
  EXPECT_EQ(rows[2].substr(3, 66), " ID:LONGSEND EXTRA_T [ " + std::string(42, 'T') + "]");

  ArticleRecord empty;
  const std::array<std::string, 4> blank = header_box_rows(empty);
  EXPECT_EQ(blank[1].substr(3, 66),
            " SIG:                         No.      Date:         Time:        ");
  EXPECT_EQ(blank[2].substr(3, 66), " ID:                 [ " + std::string(42, ' ') + "]");
}

// A field cut inside a double-byte character, or ending with half of one: its first byte
// would join the frame or the bracket after the field into a character of its own.
TEST(HeaderBoxRows, AFieldNeverEndsInHalfACharacter) {
  const std::string shin = "\x90V";  // "新"
  ArticleRecord r;
  r.time = "12:00:0\x90";                 // the last column holds a first byte alone
  r.title = std::string(41, 'T') + shin;  // the character straddles the 42nd byte
  r.sender_id = "ABC" + shin + shin + shin;
  const std::array<std::string, 4> rows = header_box_rows(r);
  EXPECT_EQ(rows[1].substr(61, 11), " 12:00:0" + std::string(kVertical) + " ");
  EXPECT_EQ(rows[2].substr(7, 8), "ABC" + shin + shin + " ");
  EXPECT_EQ(rows[2].substr(26, 43), std::string(41, 'T') + " ]");
}

// SPACE in the title list: the box over rows R/2 - 1 to R/2 + 2, then the list again.
TEST(ShowHeaderBox, DrawnOverTheMiddleOfTheListAndGoneAfterOneKey) {
  for (int rows : {25, 20, 8}) {
    SCOPED_TRACE(rows);
    ScreenFixture f(kWorkedExample, rows);
    testing::write_file(f.dir().file("BBS.ID"), "ABC1234 TARO\r\n");
    f.parse();
    f.keys({kKeyDown, kKeyDown, kKeySpace, 'q'});
    title_list_loop(f.run());
    const std::vector<TextScreen>& frames = f.console().frame_history();
    ASSERT_EQ(frames.size(), 5u);  // one frame before each key
    const TextScreen& boxed = frames[3];
    const TextScreen& before = frames[2];
    const std::array<std::string, 4> rows_of_box = header_box_rows(f.index()[2]);
    const int top = rows / 2 - 1;
    for (int i = 0; i < 4; ++i) {
      const int y = top + i;
      TextScreen want = before;
      want.attr = 0xE5;
      locate(want, 5, y);
      put_text(want, rows_of_box[static_cast<std::size_t>(i)], 4);
      EXPECT_EQ(row_codes(boxed, y), row_codes(want, y)) << "row " << y;
      EXPECT_TRUE(attrs_are(boxed, 5, y, 72, 0xE5));
      EXPECT_TRUE(attrs_are(boxed, 0, y, 5, attr_at(before, 0, y)));
      EXPECT_TRUE(attrs_are(boxed, 77, y, 3, attr_at(before, 79, y)));
    }
    for (int y = 0; y < rows; ++y) {
      if (y >= top && y < top + 4) continue;
      EXPECT_EQ(row_codes(boxed, y), row_codes(before, y)) << "row " << y;
    }
    // The key that closed the box did nothing else; the list is as it was before SPACE.
    EXPECT_EQ(frames[4].codes, before.codes);
    EXPECT_EQ(frames[4].attrs, before.attrs);
  }
}

TEST(ShowHeaderBox, TheKeyThatClosesItDoesNothingElse) {
  ScreenFixture f(kWorkedExample);
  f.parse();
  f.keys({kKeySpace, kKeyDown});
  title_list_loop(f.run());
  EXPECT_EQ(rows_in(f.console().last_frame(), 0x85), std::vector<int>{1});  // the bar stayed
}

}  // namespace
}  // namespace tavrin
