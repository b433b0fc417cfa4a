/*
 * Follows an article from the log to the screen and back to the title list. is_article_end decides
 * where a record's text stops, load_article_lines cuts that text into 80-cell lines, view_article
 * pages through it and steps between records, and title_list_loop puts its bar on the record the
 * viewer returns. The tests type keys into a ScreenFixture built on log bytes, then compare the
 * frames its console kept. A fixture has to parse its log before the viewer or the list runs; the
 * loading tests skip that and fill in a record by hand.
 */
#include "screens/article_viewer.hpp"
#include "common/article_lines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "index/article_text.hpp"
#include "platform/fatal_error.hpp"
#include "screens/grid_checks.hpp"
#include "screens/screen_fixture.hpp"
#include "screens/title_list.hpp"

namespace tavrin {
namespace {

// "削除しますか", "選択してください", "漢"
constexpr std::string_view kDeleteAsk = "\x8D\xED\x8F\x9C\x82\xB5\x82\xDC\x82\xB7\x82\xA9";
constexpr std::string_view kChooseAsk =
    "\x91I\x91\xF0\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";
constexpr std::string_view kKanji = "\x8A\xBF";

// A string_view cannot be joined to a string with + here, so the markers are turned into strings
// first.
std::string s(std::string_view text) {
  return std::string(text);
}

std::string repeat(char c, std::size_t n) {
  return std::string(n, c);
}

// The log's line ends are CR LF. The last line gets one too, which matters because a line without
// its newline is not shown.
std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines)
    out += line + "\r\n";
  return out;
}

TEST(IsArticleEnd, TheFiveMarkersAtTheStartOfALineOnly) {
  struct Case {
    std::string line;
    bool end;
  };
  // A marker is compared as a prefix, with exact case and from the first byte: \"; followed by
  // nothing is enough, while a blank before -NUM- or a missing last byte makes it ordinary text.
  const Case cases[] = {
      {s(kDeleteAsk), true},
      {s(kDeleteAsk) + " (Y/N)", true},
      {"-NUM-", true},
      {"-NUM-  -R.DATE- -R.TIME- -SENDER-  -TEXT-", true},
      {s(kChooseAsk) + " >", true},
      {"\";PROGRAM\"", true},
      {"\";", true},
      {"\"#;", true},
      {"\"#;NEWS", true},
      {"", false},
      {" -NUM-", false},
      {"-NUM", false},
      {"-num-", false},
      {"\"", false},
      {"\"#", false},
      {"\"#:", false},
      {"#;", false},
      {s(kDeleteAsk.substr(0, 10)), false},  // the marker's first five characters
      {"text -NUM- text", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_article_end(c.line), c.end) << "[" << c.line << "]";
  }
}

struct LoadCase {
  const char* what;
  std::string log;  // the log from the record's position on
  std::uint8_t tab;
  // What the loader returns, and so how many of the buffer's lines are the article's; a marker
  // line is not counted.
  int count;
  std::vector<std::string> lines;  // the first lines, each with blanks after it to 80 bytes
};

// Two limits of 80 act differently. A log line is read in pieces of at most 80 bytes, and the rest
// goes on as a new line that is tested for markers again: after 80 letters a "-NUM-" ends the
// article, after 79 it is split into "-" and "NUM-" and does not. A piece that TABs widen past 80
// cells is cut instead, and its rest is lost. Exactly 80 bytes leave the newline for the next
// piece, which gives the empty line.
std::vector<LoadCase> load_cases() {
  // Traced for TABs of width 8: 77 letters and a TAB reach column 80, so the Z after them is
  // dropped; nine TABs reach column 72, where the y still fits. Two TABs and 63 letters take 79
  // cells, so only the first byte of the kanji gets in; with 62 letters both bytes do.
  std::vector<LoadCase> cases = {
      {"a line, then the deletion prompt",
       crlf({"before", s(kDeleteAsk) + "(Y/N)", "after"}),
       4,
       1,
       {"before"}},
      {"the next listing's heading",
       crlf({"before", "-NUM-  -R.DATE-", "after"}),
       4,
       1,
       {"before"}},
      {"the choice prompt", crlf({"before", s(kChooseAsk), "after"}), 4, 1, {"before"}},
      {"a SIG header line", crlf({"before", "\";GAMES\"", "after"}), 4, 1, {"before"}},
      {"a SIG header line with #", crlf({"before", "\"#;GAMES", "after"}), 4, 1, {"before"}},
      {"lines that only look like markers",
       crlf({" -NUM-", "\"", "\"#", "-NUM"}),
       4,
       4,
       {" -NUM-", "\"", "\"#", "-NUM"}},
      {"a marker on the first line", crlf({"-NUM-", "text"}), 4, 0, {}},
      {"a continuation piece that begins with a marker",
       crlf({repeat('a', 80) + "-NUM- tail", "after"}),
       4,
       1,
       {repeat('a', 80)}},
      {"a marker split over two pieces is none",
       crlf({repeat('a', 79) + "-NUM-", "after"}),
       4,
       3,
       {repeat('a', 79) + "-", "NUM-", "after"}},
      {"a line of exactly 80 bytes is followed by an empty one",
       crlf({repeat('b', 80), "next"}),
       4,
       3,
       {repeat('b', 80), "", "next"}},
      {"TABs of width 4 go to the next multiple of 4",
       crlf({"\tA", "abc\tX", "abcd\tX", "a\t\tb"}),
       4,
       4,
       {"    A", "abc X", "abcd    X", "a       b"}},
      {"TABs of width 8",
       crlf({"\tA", "abcdefgh\tX", "a\tb"}),
       8,
       3,
       {"        A", "abcdefgh        X", "a       b"}},
      {"TABs of width 0 write nothing and move no column",
       crlf({"a\tb\t", "\t"}),
       0,
       2,
       {"ab", ""}},
      {"what a TAB pushes past the 80th cell is dropped",
       crlf({repeat('x', 77) + "\tZ", repeat('\t', 9) + "y", repeat('\t', 10) + "yz"}),
       8,
       3,
       {repeat('x', 77), repeat(' ', 72) + "y", ""}},
      {"the 80th-cell cut splits a double-byte character",
       crlf({"\t\t" + repeat('x', 63) + s(kKanji) + "more"}),
       8,
       1,
       {repeat(' ', 16) + repeat('x', 63) + "\x8A"}},
      {"a double-byte character within the 80 cells is kept whole",
       crlf({"\t\t" + repeat('x', 62) + s(kKanji)}),
       8,
       1,
       {repeat(' ', 16) + repeat('x', 62) + s(kKanji)}},
      {"control bytes are stored as they are",
       crlf({"\x1b[2J\x07\x08\x7f"}),
       4,
       1,
       {"\x1b[2J\x07\x08\x7f"}},
      {"a NUL ends the line", crlf({std::string("ab\0cd", 5), "next"}), 4, 2, {"ab", "next"}},
      {"a last line without newline is not shown", "one\r\ntwo", 4, 1, {"one"}},
      {"a last line with its newline is", "one\r\ntwo\r\n", 4, 2, {"one", "two"}},
      {"Ctrl-Z ends the log", "one\r\n\x1a\r\nthree\r\n", 4, 1, {"one"}},
      {"Ctrl-Z after a line's text drops that line", "one\r\ntwo\x1a\r\n", 4, 1, {"one"}},
      {"an empty log", "", 4, 0, {}},
  };
  std::string long_text;
  // Thirty lines more than the buffer holds, each with its number, so that a wrong starting line
  // or a wrapped index would show.
  for (int i = 0; i < 230; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "line %03d", i);
    long_text += std::string(line) + "\r\n";
  }
  std::vector<std::string> first_200;
  for (int i = 0; i < 200; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "line %03d", i);
    first_200.emplace_back(line);
  }
  cases.push_back({"the buffer's 200 lines at most", long_text, 4, 200, first_200});
  return cases;
}

TEST(LoadArticleLines, FillsTheLinesAsTheViewerShowsThem) {
  for (const LoadCase& c : load_cases()) {
    SCOPED_TRACE(c.what);
    ScreenFixture f(c.log);
    ArticleRecord record;
    record.sig = "PROGRAM";
    record.log_pos = 0;
    LineBuffer& lines = f.lines();
    // Stale bytes in every cell, terminator included, prove that the loader itself writes the
    // blanks up to column 80 and the NUL after them.
    for (int k = 0; k < LineBuffer::kLines; ++k)
      std::memset(lines.data(k), '#', LineBuffer::kWidth + 1);
    // The record's position is 0, so reading starts at the first byte of the case's log. A wrong
    // count stops the test before lines that were never filled are compared.
    ASSERT_EQ(load_article_lines(f.run().logs.reader(0), record, c.tab, lines), c.count);
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
      std::string want = c.lines[k];
      want.resize(LineBuffer::kWidth, ' ');
      const int line = static_cast<int>(k);
      EXPECT_EQ(lines.line(line), want) << "line " << k;
      EXPECT_EQ(lines.data(line)[LineBuffer::kWidth], '\0') << "line " << k;
    }
  }
}

TEST(LoadArticleLines, ATelegramIsTwoBlankLinesAndItsBannerWithoutReadingTheLog) {
  // The log starts with an end marker: had the loader read it, the count would be 0 and not 3.
  ScreenFixture f("-NUM-\r\n");
  ArticleRecord telegram;
  telegram.sig = std::string(kTelegramMarker);
  telegram.log_pos = -1;  // no position: a seek would fail
  ASSERT_EQ(load_article_lines(f.run().logs.reader(0), telegram, 4, f.lines()), 3);
  EXPECT_EQ(f.lines().line(0), repeat(' ', 80));
  EXPECT_EQ(f.lines().line(1), repeat(' ', 80));
  // "                     ☆  　電　　報　　で　　す　　！  　☆                     "
  EXPECT_EQ(f.lines().line(2),
            "                     \x81\x99  \x81@\x93"
            "d\x81@\x81@\x95\xF1\x81@\x81@\x82\xC5\x81@\x81@\x82\xB7\x81@\x81@\x81I  \x81@\x81\x99"
            "                     ");
}

TEST(LoadArticleLines, APositionTheLogRefusesIsFatalError2) {
  ScreenFixture f("text\r\n");
  ArticleRecord record;
  record.sig = "PROGRAM";
  // The same position as the telegram's, but an ordinary record needs the seek, and its failure
  // must end in the fatal error and not in an empty article.
  record.log_pos = -1;
  try {
    load_article_lines(f.run().logs.reader(0), record, 4, f.lines());
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code, kFatalArticleNotFound);
  }
}

// Four records: one without text, one of 3 lines, one of exactly a page on 25 rows (22
// lines), and one of 230 lines.
std::string viewer_log() {
  // The four lengths are the viewer's edge cases: nothing to show, less than a page, a full page
  // with nothing after it, and more lines than the 200 of the loader's buffer. Each text line
  // carries its own number, so a frame tells which line is on top.
  LogText log;
  log.sig("PROGRAM");
  log.record(kNarrowHeading, 1, "AAA0001", "empty");
  log.record(kNarrowHeading, 2, "AAA0001", "short", {"short 0", "short 1", "short 2"});
  std::vector<std::string> exact, long_text;
  for (int i = 0; i < 22; ++i)
    exact.push_back("exact " + std::to_string(i));
  for (int i = 0; i < 230; ++i)
    long_text.push_back("long " + std::to_string(i));
  log.record(kNarrowHeading, 3, "AAA0001", "exact", exact);
  log.record(kNarrowHeading, 4, "AAA0001", "long", long_text);
  return log.bytes();
}

// These two tables repeat what viewer_log writes, indexed by record; they have to change together
// with it.
const char* const kArticleNames[] = {"", "short", "exact", "long"};
const int kArticleLines[] = {0, 3, 22, 230};

// The page of a record from line top, as rows 2 to R - 2 show it.
::testing::AssertionResult shows_page(const TextScreen& frame, int record, int top) {
  for (int row = 2; row <= frame.rows - 2; ++row) {
    const int line = top + row - 2;
    const std::string want = line < kArticleLines[record]
                                 ? std::string(kArticleNames[record]) + " " + std::to_string(line)
                                 : "";
    ::testing::AssertionResult shown = row_shows(frame, row, want);
    if (!shown) return shown;
    // The attribute has to hold over the full width, blank rows included.
    if (!attrs_are(frame, 0, row, kColumns, 0xE1)) return attrs_are(frame, 0, row, kColumns, 0xE1);
  }
  return ::testing::AssertionSuccess();
}

// How many keys changed the text rows of the frame shown after them.
int page_changes(const std::vector<TextScreen>& frames) {
  int changes = 0;
  // Starts at 1 because frame 0 is drawn before any key is read; each later frame is compared with
  // the one before it.
  for (std::size_t i = 1; i < frames.size(); ++i) {
    const TextScreen& a = frames[i - 1];
    const TextScreen& b = frames[i];
    // The range covers rows 2 to rows - 2, which on 25 rows is cells 160 to 1919. The title row
    // and the help row are left out, so a key that alters only those does not count.
    const auto first = static_cast<std::ptrdiff_t>(2 * kColumns);
    const auto last = static_cast<std::ptrdiff_t>((a.rows - 1) * kColumns);
    if (!std::equal(a.codes.begin() + first, a.codes.begin() + last, b.codes.begin() + first))
      ++changes;
  }
  return changes;
}

std::vector<int> times(int n, int key) {
  return std::vector<int>(static_cast<std::size_t>(n), key);
}
// Takes the first list by value, so a case can build on a temporary without changing anything
// shared.
std::vector<int> then(std::vector<int> keys, const std::vector<int>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// The position at the key-help row's right end, and the help's entries before it that leave
// it the room: whole, from the row's first column.
TEST(ViewerHelpLine, ThePositionAndAsManyEntriesAsLeaveItRoom) {
  // "[↑][↓][←][→]:Scroll/[RET]:Ret.Title/[R]:Response"
  const std::string three =
      "[\x81\xAA][\x81\xAB][\x81\xA9][\x81\xA8]:Scroll/[RET]:Ret.Title/[R]:Response";
  const std::string four = three + "/[M]:Mail";
  // The three help texts take 52, 61 and 75 bytes, and an arrow counts as two bytes for its two
  // cells. Next to the 11 of "1-22/23 95%" the longest would need 86, so the 61-byte one is shown.
  const std::string five = four + "/[D]:Down-Load";
  // The help starts at the left, the position ends at column 80, and blanks fill the gap; a sum
  // over 80 would make the blank count wrap around, so the cases keep below it.
  const auto row = [](const std::string& help, const std::string& position) {
    return help + std::string(80 - help.size() - position.size(), ' ') + position;
  };
  struct Case {
    std::int64_t top, count;
    int page;
    std::string want;
  };
  // END stands for the position as soon as top + page reaches the count: 3999978 + 22 is 4000000.
  // Otherwise the percentage is the last line shown over the count, rounded down: 31 of 68 is
  // 45.58 and gives 45.
  const Case cases[] = {
      {0, 0, 22, row(five, "END")},
      {0, 22, 22, row(five, "END")},
      {1, 22, 22, row(five, "END")},
      {0, 23, 22, row(four, "1-22/23 95%")},
      {11, 68, 20, row(four, "12-31/68 45%")},
      {1000, 4000, 22, row(four, "1001-1022/4000 25%")},
      {1234567, 4000000, 22, row(three, "1234568-1234589/4000000 30%")},
      {3999978, 4000000, 22, row(five, "END")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.top << " of " << c.count);
    const std::string line = viewer_help_line(c.top, c.count, c.page);
    EXPECT_EQ(line.size(), 80u);
    EXPECT_EQ(line, c.want);
  }
}

TEST(ViewArticle, KeysScrollPageAndStepOnRecordsOfEachLength) {
  struct Case {
    const char* what;
    int start;
    std::vector<int> keys;
    int idx, top;
    int changes;  // keys after which the text rows changed
  };
  const int U = kKeyUp, D = kKeyDown, L = kKeyLeft, R = kKeyRight;
  // Two limits apply. DOWN stops at count - 21, so the last line stands one row above the lowest:
  // 209 for 230 lines, 1 for 22 lines, 0 for a short article. RIGHT adds 22 while that stays below
  // the count, so it reaches 220, past DOWN's limit, and after that steps to the next record. LEFT
  // takes off 22 but stops at 0, and steps to the record before only when it is already at 0.
  const Case cases[] = {
      {"DOWN on an article without text", 0, {D}, 0, 0, 0},
      {"RIGHT from an article without text steps on", 0, {R}, 1, 0, 1},
      {"LEFT on the first page of record 0", 0, {L}, 0, 0, 0},
      {"DOWN on a short article", 1, {D, D}, 1, 0, 0},
      {"UP on the first line", 1, {U}, 1, 0, 0},
      {"RIGHT from a short article", 1, {R}, 2, 0, 1},
      {"LEFT from a short article", 1, {L}, 0, 0, 1},
      {"DOWN scrolls an article of exactly a page by one line", 2, {D}, 2, 1, 1},
      {"and by no more", 2, {D, D, D}, 2, 1, 1},
      {"UP back", 2, {D, U}, 2, 0, 2},
      {"RIGHT on the only page of an exact article steps on", 2, {R}, 3, 0, 1},
      {"RIGHT one line down in it steps on too", 2, {D, R}, 3, 0, 2},
      {"LEFT one line down goes to the first line", 2, {D, L}, 2, 0, 2},
      {"RIGHT turns a page of a long article", 3, {R}, 3, 22, 1},
      {"nine pages", 3, times(9, R), 3, 198, 9},
      {"past line 200: every line is shown", 3, times(10, R), 3, 220, 10},
      {"RIGHT on the last page of the last record", 3, times(12, R), 3, 220, 10},
      {"DOWN stops with the last line on the second-lowest row", 3, times(215, D), 3, 209, 209},
      {"UP from past line 200", 3, then(times(10, R), times(30, U)), 3, 190, 40},
      {"LEFT a page back", 3, then(times(9, R), {L}), 3, 176, 10},
      {"LEFT from a top under a page goes to line 0", 3, {D, D, D, L}, 3, 0, 4},
      {"LEFT at line 0 shows the first page of the record before", 3, {R, L, L}, 2, 0, 3},
      {"PgDn as RIGHT", 3, {kKeyRollUp}, 3, 22, 1},
      {"PgUp as LEFT", 3, {R, R, kKeyRollDown}, 3, 22, 3},
      {"PgUp at line 0 as LEFT too", 1, {kKeyRollDown}, 0, 0, 1},
      {"SPACE without marks: the page after, then the next record", 2, {kKeySpace}, 3, 0, 1},
      {"keys the viewer has no use for", 3, {'w', kKeyTab, kKeyF1, 'B'}, 3, 0, 0},
      {"the wheel down three lines", 3, {kKeyWheelDown, kKeyWheelDown}, 3, 6, 2},
      {"and up again", 3, {kKeyWheelDown, kKeyWheelUp}, 3, 0, 2},
      {"up on the first line", 3, {kKeyWheelUp}, 3, 0, 0},
      {"down on a page that stops after one line", 2, {kKeyWheelDown, kKeyWheelDown}, 2, 1, 1},
      {"a click does nothing", 3, {click_on_row(5), click_on_row(5)}, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenFixture f(viewer_log());
    f.parse();
    // The cases name records by index, so a log parsed into another number of records would make
    // their results meaningless.
    ASSERT_EQ(f.index().article_count, 4);
    f.keys(c.keys);
    EXPECT_EQ(view_article(f.run(), c.start), c.idx);
    const TextScreen& frame = f.console().last_frame();
    // The page is checked against the record the viewer returned, so the index and the screen must
    // agree.
    EXPECT_TRUE(shows_page(frame, c.idx, c.top));
    EXPECT_TRUE(row_shows(frame, 1, format_title_line(f.index()[c.idx])));
    EXPECT_TRUE(attrs_are(frame, 0, 1, 10, 0x89));
    // Columns 10 and 11 of the title row have an attribute of their own, between two stretches of
    // 0x89.
    EXPECT_TRUE(attrs_are(frame, 10, 1, 2, 0xC9));
    EXPECT_TRUE(attrs_are(frame, 12, 1, 68, 0x89));
    EXPECT_TRUE(row_shows(frame, 24, viewer_help_line(c.top, kArticleLines[c.idx], 22)));
    EXPECT_TRUE(attrs_are(frame, 0, 24, 80, 0xC5));
    EXPECT_EQ(page_changes(f.console().frame_history()), c.changes);
    EXPECT_EQ(f.console().flushes(), 0);  // keys that move keep what was typed after them
  }
}

TEST(ViewArticle, RetAndEscReturnTheRecordShownLast) {
  for (int leave : {kKeyReturn, kKeyEsc}) {
    ScreenFixture f(viewer_log());
    f.parse();
    // From record 0 the steps go to 1, 2, back to 1, and to 2 again. Every record passed is on its
    // first page with no page after it, so each key is a step between records.
    for (int key : {kKeyRight, kKeyRight, kKeyLeft, kKeyRight})
      f.console().type_key(key);
    f.console().type_key(leave);
    f.console().type("x");
    EXPECT_EQ(view_article(f.run(), 0), 2) << leave;
    // The key after the one that leaves is still to be read.
    EXPECT_EQ(f.console().read_key(), 'x');
  }
}

TEST(ViewArticle, SteppingOntoATelegramShowsItsTitleAndBanner) {
  const std::string log = LogText()
                              .sig("NEWS")
                              .record(kNarrowHeading, 7, "AAA0001", "before", {"text before"})
                              .record(kTelegramHeading, 3, "BBB0002", "Call me")
                              .record(kNarrowHeading, 8, "AAA0001", "after", {"text after"})
                              .bytes();
  // The telegram is reached from both sides, since stepping forward and stepping back must both
  // load it.
  for (const auto& [start, key] : {std::pair{0, kKeyRight}, std::pair{2, kKeyLeft}}) {
    ScreenFixture f(log);
    f.parse();
    ASSERT_EQ(f.index().article_count, 3);
    f.keys({key});
    EXPECT_EQ(view_article(f.run(), start), 1);
    const TextScreen& frame = f.console().last_frame();
    EXPECT_TRUE(row_shows(frame, 1, format_title_line(f.index()[1])));
    EXPECT_TRUE(attrs_are(frame, 0, 1, 10, 0x89));
    EXPECT_TRUE(row_shows(frame, 2, ""));
    EXPECT_TRUE(row_shows(frame, 3, ""));
    EXPECT_TRUE(row_shows(frame, 4, kTelegramBanner));
    for (int row = 5; row <= 23; ++row)
      EXPECT_TRUE(row_shows(frame, row, "")) << row;
  }
}

// Thirty one-line records: RET in the title list, steps in the viewer, RET back.
TEST(TitleListLoop, TheBarStandsOnTheRecordTheViewerShowedLast) {
  LogText log;
  // One line of text per record means that every LEFT or RIGHT in the viewer moves by exactly one
  // record.
  log.sig("PROGRAM");
  for (int i = 0; i < 30; ++i)
    log.record(kNarrowHeading, 100 + i, "ABC1234", "Title " + std::to_string(i), {"text"});
  struct Case {
    const char* what;
    std::vector<int> list_keys;
    std::vector<int> viewer_keys;
    int first;  // the record on row 1 afterwards
    int bar;    // the row of the bar
  };
  // The list shows 23 records, on rows 1 to 23. If the record returned is on the page, the page
  // stays and the bar moves: record 5 goes to row 6. If it is not, the page starts at it: record
  // 23 after a first page, or record 20 after a page that began at 23.
  const Case cases[] = {
      {"on the page", {}, times(5, kKeyRight), 0, 6},
      {"left where it was", {kKeyDown, kKeyDown, kKeyDown}, {}, 0, 4},
      {"below the page: it becomes the first row", {}, times(23, kKeyRight), 23, 1},
      {"above the page", {kKeyRight}, times(3, kKeyLeft), 20, 1},
      {"on a later page, within it", {kKeyRight}, times(6, kKeyRight), 23, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenFixture f(log.bytes());
    f.parse();
    ASSERT_EQ(f.index().article_count, 30);
    std::vector<int> keys = c.list_keys;
    // The first RET opens the viewer on the bar's record, the viewer's keys follow, and the second
    // RET closes it; after that the list reads the keys again.
    keys.push_back(kKeyReturn);
    keys = then(keys, c.viewer_keys);
    keys.push_back(kKeyReturn);
    f.keys(keys);
    title_list_loop(f.run());
    const TextScreen& frame = f.console().last_frame();
    for (int row = 1; row <= 23; ++row) {
      const int record = c.first + row - 1;
      // A page that starts at record 23 has only seven records left, so the rows below them must
      // be blank.
      EXPECT_TRUE(row_shows(frame, row, record < 30 ? format_title_line(f.index()[record]) : ""));
    }
    // The comparison is with the whole list of rows, so a bar left behind on its old row would
    // fail too.
    EXPECT_EQ(rows_in(frame, 0x85), std::vector<int>{c.bar});
    EXPECT_TRUE(row_shows(frame, 24, kTitleHelpLine));
  }
}

TEST(TitleListLoop, RetOnATelegramOpensNoViewer) {
  ScreenFixture f(LogText()
                      .sig("NEWS")
                      .record(kTelegramHeading, 3, "BBB0002", "Call me")
                      .record(kNarrowHeading, 8, "AAA0001", "after", {"text after"})
                      .bytes());
  f.parse();
  f.keys({kKeyReturn, 'r', 'D', 'i', 'B', 'e', kKeyDown, kKeyReturn, kKeyEsc});
  title_list_loop(f.run());
  const std::vector<TextScreen>& frames = f.console().frame_history();
  // One frame at the start and one after each of the nine keys, so frames[i] is the screen after
  // key i. Keys 1 to 6 are typed on the telegram and must leave the list's text unchanged; key 8
  // is the RET on the article below it.
  ASSERT_EQ(frames.size(), 10u);
  for (std::size_t i = 1; i <= 6; ++i)
    EXPECT_EQ(frames[i].codes, frames[0].codes) << "after key " << i;
  // RET on the article below it does open the viewer.
  EXPECT_TRUE(row_shows(frames[8], 2, "text after"));
  EXPECT_TRUE(row_shows(frames[8], 24, viewer_help_line(0, 1, 22)));
}

}  // namespace
}  // namespace tavrin
