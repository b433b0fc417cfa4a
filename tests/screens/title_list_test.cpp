#include "screens/title_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/headless_console.hpp"
#include "console/keys.hpp"
#include "screens/article_viewer.hpp"
#include "screens/grid_checks.hpp"
#include "screens/notices.hpp"
#include "screens/screen_fixture.hpp"
#include "support/screen_support.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

// The records differ in SIG, number and title alone, so a row tells which record it holds: n = 7
// gives "Title 7" and the number 107.
ArticleRecord article(std::string sig, int n) {
  ArticleRecord r;
  r.sig = std::move(sig);
  std::string num = std::to_string(100 + n);
  // Numbers stand right-aligned in five columns, "107" becoming "  107". The size is tested first
  // because 5 - num.size() is unsigned and would wrap round for a longer number.
  if (num.size() < 5) num.insert(0, 5 - num.size(), ' ');
  r.num = num;
  r.date = "95/03/14";
  r.time = "21:05:33";
  r.sender_id = "ABC1234";
  r.handle = "TARO";
  r.title = "Title " + std::to_string(n);
  return r;
}

// Records 1, 4, 7 and so on are mails and the rest articles, so neighbouring rows differ in colour
// as well as in text.
ArticleIndex index_of(int count) {
  ArticleIndex index;
  for (int i = 0; i < count; ++i) {
    index.append(article(i % 3 == 1 ? std::string(kMailMarker) : "PROGRAM", i));
  }
  return index;
}

// The columns that the cutting and colour tests count on: SIG from 0, the brace at 11, number from
// 12, month and day from 18, hour from 24, handle from 28, title from 37.
TEST(TitleLine, FormatsTheWorkedExample) {
  ArticleRecord r;
  r.sig = "PROGRAM";
  r.num = "  123";
  r.date = "95/03/14";
  r.time = "21:05:33";
  r.handle = "TARO";
  r.title = "Hello world";
  std::string want = "PROGRAM    }  123 03/14.21h TARO     Hello world";
  want.resize(80, ' ');
  EXPECT_EQ(format_title_line(r), want);
}

// Month and day are five characters taken from position 3 whatever the date looks like, so
// "1995/03/14" gives "5/03/". An hour of one digit is right-aligned, and a title of 45 is cut to
// 42, which leaves column 79 blank.
TEST(TitleLine, CutsEveryFieldAtItsWidth) {
  ArticleRecord r;
  r.sig = "A_VERY_LONG_SIG_NAME";
  r.num = "1234567";
  r.date = "1995/03/14";
  r.time = "2";
  r.handle = "HANDLE_TOO_LONG";
  r.title = std::string(45, 'T');
  std::string line = format_title_line(r);
  ASSERT_EQ(line.size(), 80u);
  EXPECT_EQ(line.substr(0, 12), "A_VERY_LON }");
  EXPECT_EQ(line.substr(12, 5), "12345");
  EXPECT_EQ(line.substr(18, 5), "5/03/");
  EXPECT_EQ(line.substr(23, 4), ". 2h");
  EXPECT_EQ(line.substr(28, 8), "HANDLE_T");
  EXPECT_EQ(line.substr(37, 42), std::string(42, 'T'));
  EXPECT_EQ(line[79], ' ');
}

// A wider line gives the title every column past 80, and with them the whole stored title
// (45 bytes); a double-byte character that would straddle the end of the field gives way to
// a blank, and a reply keeps its indent.
TEST(TitleLine, AWiderLineGivesTheTitleTheExtraColumns) {
  const std::string kanji = "\x8A\xBF";  // 漢
  std::string twenty_one;
  for (int i = 0; i < 21; ++i)
    twenty_one += kanji;
  const std::string japanese = "X" + twenty_one + kanji;  // 45 bytes
  const std::string whole(45, 'T');
  struct Case {
    const char* name;
    std::string title;
    bool reply;
    int columns;
    std::string field;  // the title's cells, from column 37 to the one before the last
  };
  const Case cases[] = {
      {"narrower than 80 stays 80", whole, false, 60, std::string(42, 'T')},
      {"83 columns: the whole title", whole, false, 83, whole},
      {"120 columns: blanks after it", whole, false, 120, whole + std::string(37, ' ')},
      {"81 columns: a whole character ends the field", japanese, false, 81, "X" + twenty_one},
      {"82 columns: the straddling one gives way", japanese, false, 82, "X" + twenty_one + " "},
      {"a reply's indent", whole, true, 84, "  " + whole.substr(0, 44)},
  };
  for (const Case& c : cases) {
    ArticleRecord r;
    r.sig = "PROGRAM";
    r.title = c.title;
    const std::string line = format_title_line(r, {.reply = c.reply}, c.columns);
    const auto width = static_cast<std::size_t>(std::max(c.columns, 80));
    ASSERT_EQ(line.size(), width) << c.name;
    EXPECT_EQ(line.substr(0, 12), "PROGRAM    }") << c.name;
    EXPECT_EQ(line.substr(37, width - 38), c.field) << c.name;
    EXPECT_EQ(line.back(), ' ') << c.name;
  }
}

TEST(TitleLine, ShortDateGivesBlanks) {
  ArticleRecord r;
  r.date = "95";
  EXPECT_EQ(format_title_line(r).substr(18, 5), "     ");
}

TEST(ShowEmptyIndex, AppendsTheTelegramPlaceholder) {
  ArticleIndex index;
  show_empty_index(index);
  ASSERT_EQ(index.article_count, 1);
  EXPECT_EQ(record_kind(index[0]), RecordKind::telegram);
  EXPECT_EQ(index[0].log_pos, 0);
  // "@@ 電報 @@ }----- --/--.--h TAVRIN>> ★ ログが１つもありません ★"
  std::string want =
      "@@ \x93"
      "d\x95\xF1 @@ }----- --/--.--h TAVRIN>> \x81\x9A \x83\x8D\x83O\x82\xAA\x82P\x82\xC2"
      "\x82\xE0\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1 \x81\x9A";
  // The literal is split after \x93 because a hex escape takes in every hex digit that follows it,
  // and the next byte of the text is the letter d.
  want.resize(80, ' ');
  EXPECT_EQ(format_title_line(index[0]), want);
}

// Columns 10 and 11, the gap and the brace, keep 0x41 for every kind. Only an article gives its
// name and handle colours of their own; mails and telegrams have one colour for the rest of the
// row.
TEST(DrawTitleLine, ColoursOfEachKind) {
  struct Case {
    std::string sig;
    TextAttr row, name, handle;
  };
  const Case cases[] = {
      {"PROGRAM", 0xE1, 0xA1, 0xC1},
      {std::string(kMailMarker), 0x61, 0x61, 0x61},
      {std::string(kTelegramMarker), 0x81, 0x81, 0x81},
  };
  for (const Case& c : cases) {
    TextScreen s(25);
    draw_title_line(s, 3, article(c.sig, 0), 4);
    SCOPED_TRACE(c.sig);
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(attr_at(s, x, 3), c.name);
    EXPECT_EQ(attr_at(s, 10, 3), 0x41);
    EXPECT_EQ(attr_at(s, 11, 3), 0x41);
    for (int x = 12; x < 28; ++x)
      EXPECT_EQ(attr_at(s, x, 3), c.row);
    for (int x = 28; x < 36; ++x)
      EXPECT_EQ(attr_at(s, x, 3), c.handle);
    for (int x = 36; x < 80; ++x)
      EXPECT_EQ(attr_at(s, x, 3), c.row);
    EXPECT_EQ(s.attr, c.row);

    // restore_title_colours gives back the same colours over a bar
    TextScreen drawn = s;
    fill_attr(s, 0, 3, 80, 0x85);
    restore_title_colours(s, 3, article(c.sig, 0));
    // All the attributes of the screen are compared, so a restore that missed columns 10 and 11 or
    // touched another row would show.
    EXPECT_EQ(s.attrs, drawn.attrs);
  }
}

// The loop over an index, with the keys given and ESC after them.
struct LoopResult {
  // The fixture must be declared before the reference, which is bound to its console. A copy of
  // this struct would still refer to the first one's console, so run_loop takes it by reference.
  ScreenFixture fixture;
  HeadlessConsole& console = fixture.console();
};

void run_loop(LoopResult& out, const ArticleIndex& index, const std::vector<int>& keys) {
  out.fixture.index() = index;
  out.fixture.keys(keys);
  title_list_loop(out.fixture.run());
}

// The rows are filled with # beforehand, so a row the loop failed to blank would still show them.
// Record 1, the last one drawn, is a mail, hence 0x61.
TEST(TitleListLoop, TheRowsBelowAShortListAreBlanked) {
  LoopResult r;
  for (int y = 1; y < 24; ++y) {
    locate(r.fixture.screen(), 0, y);
    put_text(r.fixture.screen(), std::string(80, '#'), 4);
  }
  const ArticleIndex index = index_of(2);
  run_loop(r, index, {});
  const TextScreen& s = r.console.last_frame();
  EXPECT_EQ(row_codes(s, 1), codes_of(format_title_line(index[0])));
  EXPECT_EQ(row_codes(s, 2), codes_of(format_title_line(index[1])));
  for (int y = 3; y < 24; ++y)
    EXPECT_EQ(row_codes(s, y), codes_of(std::string(80, ' '))) << y;
  EXPECT_EQ(attr_at(s, 40, 3), 0x61);  // the colour of the last line drawn
}

TEST(TitleListLoop, FirstPageHelpLineAndBar) {
  LoopResult r;
  ArticleIndex index = index_of(30);
  run_loop(r, index, {});
  const TextScreen& f = r.console.last_frame();
  EXPECT_EQ(row_codes(f, 24), codes_of(kTitleHelpLine));
  for (int x = 0; x < 80; ++x)
    EXPECT_EQ(attr_at(f, x, 24), 0xA5);
  for (int x = 0; x < 80; ++x)
    EXPECT_EQ(attr_at(f, x, 1), 0x85);
  EXPECT_EQ(row_codes(f, 23), codes_of(format_title_line(index[22])));
  EXPECT_EQ(r.console.flushes(), 0);  // ESC is the one key after which nothing is flushed
}

TEST(TitleListLoop, BarMovesAndPagesTurn) {
  struct Case {
    int count;
    std::vector<int> keys;
    int first_record;  // on row 1
    int bar;           // screen row of the bar
  };
  const Case cases[] = {
      {1, {kKeyDown, kKeyDown}, 0, 1},
      {30, {kKeyDown}, 0, 2},
      {30, {kKeyDown, kKeyUp, kKeyUp}, 0, 1},
      {30, {kKeyRight}, 23, 1},
      {30, {kKeyRight, kKeyRight}, 23, 7},
      {30, {kKeyRight, kKeyUp}, 22, 1},
      {46, {kKeyRight, kKeyLeft}, 0, 23},
      {300, {kKeyRight, kKeyRight, kKeyLeft, kKeyUp}, 23, 22},
      // PgDn and PgUp page as RIGHT and LEFT.
      {30, {kKeyRollUp}, 23, 1},
      {30, {kKeyRollUp, kKeyRollUp}, 23, 7},
      {46, {kKeyRollUp, kKeyRollDown}, 0, 23},
  };
  for (const Case& c : cases) {
    LoopResult r;
    ArticleIndex index = index_of(c.count);
    run_loop(r, index, c.keys);
    const TextScreen& f = r.console.last_frame();
    SCOPED_TRACE(::testing::Message() << c.count << " records, " << c.keys.size() << " keys");
    EXPECT_EQ(row_codes(f, 1), codes_of(format_title_line(index[c.first_record])));
    EXPECT_EQ(bar_row(f), c.bar);
    EXPECT_EQ(r.console.flushes(), 0);  // keys that move keep what was typed after them
  }
}

// The mouse: the wheel moves the list three lines as far as its ends, the bar staying on its
// record while the page shows it; a click moves the bar to a row that holds a record.
TEST(TitleListLoop, TheWheelScrollsAndAClickMovesTheBar) {
  struct Case {
    const char* what;
    int count;
    std::vector<int> keys;
    int first_record;  // on row 1
    int bar;           // screen row of the bar
  };
  const int up = kKeyWheelUp;
  const int down = kKeyWheelDown;
  // With 30 records the first row can hold record 30 - 23 = 7 at most, so three turns down go 3,
  // 6, 7. After one turn down the bar is on record 3; the turn up brings record 0 back to row 1
  // and record 3 to row 4.
  const Case cases[] = {
      {"the bar's record scrolled off: the bar on the first row", 30, {down}, 3, 1},
      {"the bar's record still on the page",
       30,
       {kKeyDown, kKeyDown, kKeyDown, kKeyDown, down},
       3,
       2},
      {"down as far as the last record at the foot", 30, {down, down, down}, 7, 1},
      {"up again, the bar with its record", 30, {down, up}, 0, 4},
      {"up at the top", 30, {up}, 0, 1},
      {"a list of one page does not move", 10, {down}, 0, 1},
      {"up from a later page: the bar on the last row it can be", 30, {kKeyRight, up}, 20, 4},
      {"a click on a record's row", 30, {click_on_row(5)}, 0, 5},
      {"on a later page", 30, {kKeyRight, click_on_row(3)}, 23, 3},
      {"on the banner, the key-help line, below the list",
       10,
       {click_on_row(0), click_on_row(24), click_on_row(11)},
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopResult r;
    ArticleIndex index = index_of(c.count);
    run_loop(r, index, c.keys);
    const TextScreen& f = r.console.last_frame();
    EXPECT_EQ(row_codes(f, 1), codes_of(format_title_line(index[c.first_record])));
    EXPECT_EQ(bar_row(f), c.bar);
  }
}

// A click on the bar's own row asks what Return asks: the viewer, unless the record is a
// telegram, which refuses it.
TEST(TitleListLoop, ASecondClickOnTheRowActsAsReturn) {
  for (bool telegram : {false, true}) {
    SCOPED_TRACE(telegram ? "a telegram" : "an article");
    LoopResult r;
    ArticleIndex index = index_of(10);
    if (telegram) index.records[4].sig = std::string(kTelegramMarker);
    std::vector<int> keys = {click_on_row(5), click_on_row(5)};
    if (!telegram) keys.push_back(kKeyReturn);  // out of the viewer
    run_loop(r, index, keys);
    int viewer_frames = 0;
    for (const TextScreen& frame : r.console.frame_history())
      viewer_frames += row_codes(frame, 24) == codes_of(viewer_help_line(0, 1, 22));
    EXPECT_EQ(viewer_frames > 0, !telegram);
    EXPECT_EQ(bar_row(r.console.last_frame()), 5);
  }
}

TEST(TitleListLoop, TheRowTheBarLeavesGetsItsColoursBack) {
  LoopResult r;
  ArticleIndex index = index_of(5);
  run_loop(r, index, {kKeyDown, kKeyDown});
  const TextScreen& f = r.console.last_frame();
  EXPECT_EQ(attr_at(f, 0, 1), 0xA1);
  EXPECT_EQ(attr_at(f, 40, 2), 0x61);  // record 1 is a mail
  EXPECT_EQ(bar_row(f), 3);
}

// In thread order the records stand elsewhere than in the log: the row the bar leaves, by a
// click or a key, gets the colours of the record shown on it, not those of the record whose
// number is its place.
TEST(TitleListLoop, InThreadOrderTheRowTheBarLeavesGetsItsOwnRecordsColours) {
  ArticleIndex index;
  index.append(article("PROGRAM", 0));
  index.append(article(std::string(kMailMarker), 1));
  ArticleRecord reply = article("PROGRAM", 2);
  reply.title = "Re: Title 0";
  index.append(reply);
  // Thread order: 0, then its reply 2 on row 2, then the mail 1 on row 3.
  struct Case {
    const char* what;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"a click", {'T', kKeyDown, click_on_row(3)}},
      {"DOWN", {'T', kKeyDown, kKeyDown}},
  };
  TextScreen drawn(25);
  draw_title_line(drawn, 2, reply, 4, {.reply = true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopResult r;
    run_loop(r, index, c.keys);
    const TextScreen& f = r.console.last_frame();
    ASSERT_EQ(bar_row(f), 3);
    for (int x = 0; x < kColumns; ++x)
      EXPECT_EQ(attr_at(f, x, 2), attr_at(drawn, x, 2)) << x;  // not the mail's 0x61
  }
}

// Keys already typed when the loop reads one: those that move the bar are acted on in
// order and the list goes out once, after the last; after any other key the rest is thrown
// away; a key that asks for nothing leaves the rest be.
TEST(TitleListLoop, KeysTypedAheadMoveTheBarAndAreThrownAwayAfterAnyOtherKey) {
  struct Case {
    const char* what;
    std::vector<int> typed_ahead;
    int bar;
    std::size_t flushed;
  };
  const Case cases[] = {
      {"three DOWNs", {kKeyDown, kKeyDown, kKeyDown}, 4, 0},
      {"DOWN, UP, DOWN", {kKeyDown, kKeyUp, kKeyDown}, 2, 0},
      {"the wheel down and up", {kKeyDown, kKeyWheelDown, kKeyWheelUp}, 4, 0},
      {"a key that asks for nothing", {'Z', kKeyDown}, 2, 0},
      {"T reorders the list: what follows is thrown away", {'T', kKeyDown, kKeyDown}, 1, 2},
      {"after DOWNs, X marks the record: the rest is thrown away",
       {kKeyDown, kKeyDown, 'X', kKeyDown},
       3,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopResult r;
    r.fixture.index() = index_of(30);
    for (int key : c.typed_ahead)
      r.console.type_ahead({key});
    r.console.type_key(kKeyEsc);
    title_list_loop(r.fixture.run());
    EXPECT_EQ(bar_row(r.console.last_frame()), c.bar);
    EXPECT_EQ(r.console.flushed_keys(), c.flushed);
    // No frame went out between the keys of the burst: the bar is seen on row 1, then where
    // the burst left it.
    for (const TextScreen& frame : r.console.frame_history()) {
      const int bar = bar_row(frame);
      EXPECT_TRUE(bar == -1 || bar == 1 || bar == c.bar) << "a frame with the bar on row " << bar;
    }
  }
}

// D writes into the fixture's own directory: a second fixture's list starts empty (it asks no
// question about the first's line), and nothing lands in the current directory. The same
// request again is written after Y alone, the question on the key-help line meanwhile.
TEST(TitleListLoop, DWritesItsRequestIntoTheRunsOwnList) {
  const std::string line = "DL\tPROGRAM   100,Title.lzh\r\n";
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    LoopResult r;
    r.fixture.index() = index_of(3);
    r.fixture.keys({'D', 'D', 'n', 'D', 'y'});
    title_list_loop(r.fixture.run());
    EXPECT_EQ(r.fixture.paths().transfer_list, r.fixture.dir().file("BBS.EX"));
    EXPECT_EQ(testing::read_file(r.fixture.dir().file("BBS.EX")), line + line);
    EXPECT_FALSE(std::filesystem::exists("BBS.EX")) << "not in the current directory";
    int questions = 0;
    for (const TextScreen& frame : r.console.frame_history()) {
      if (testing::screen_sjis(frame, 0, 24, 80) != help_line_notice(kSameRequestQuestion))
        continue;
      ++questions;
      EXPECT_TRUE(attrs_are(frame, 0, 24, 80, 0xC5));
    }
    EXPECT_EQ(questions, 2);
  }
}

}  // namespace
}  // namespace tavrin
