// Reading day after day: read marks, the next unread record, thread order, one SIG's list, and
// the keys every terminal reader has.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/read_marks.hpp"
#include "console/keys.hpp"
#include "index/record_identity.hpp"
#include "screens/article_viewer.hpp"
#include "screens/banner.hpp"
#include "screens/grid_checks.hpp"
#include "screens/record_marks.hpp"
#include "screens/screen_fixture.hpp"
#include "screens/sig_list.hpp"
#include "screens/title_line.hpp"
#include "screens/title_list.hpp"
#include "support/screen_support.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

std::vector<std::string> text_of(int lines, const std::string& word) {
  std::vector<std::string> text;
  for (int i = 0; i < lines; ++i)
    text.push_back(word + " " + std::to_string(i));
  return text;
}

// Records 0, 1 and 3 in PROGRAM, 2 in GAMES; the SIG list names EMPTY too, which holds none.
// Record 0 has two pages of text.
std::string reading_log() {
  LogText log;
  log.sig("PROGRAM")
      .record(kNarrowHeading, 101, "AAA", "Pointers", text_of(30, "pointers"))
      .record(kNarrowHeading, 102, "BBB", "Makefiles", {"make"})
      .sig("GAMES")
      .record(kNarrowHeading, 201, "CCC", "Dragons", {"dragons"})
      .sig("PROGRAM")
      .record(kNarrowHeading, 103, "DDD", "Re: Pointers", {"answer"})
      .sig("EMPTY");
  return log.bytes();
}

class Reading : public ::testing::Test {
 protected:
  Reading() : f_(reading_log()), marks_(f_.dir().file("state")) {
    f_.parse();
    f_.run().marks = &marks_;
  }

  // Marked read before the run, as another run left them.
  void read_before(std::initializer_list<int> records) {
    ReadMarks earlier(f_.dir().file("state"));
    for (int r : records)
      earlier.set_read("BBS", identity_of(f_.index()[r]), true);
    ASSERT_TRUE(earlier.save());
  }
  void run(const std::vector<int>& keys) {
    f_.keys(keys);
    title_list_loop(f_.run());
  }
  const std::vector<TextScreen>& frames() { return f_.console().frame_history(); }
  std::string row(const TextScreen& frame, int y) { return testing::screen_sjis(frame, 0, y, 80); }
  // The record's title line as the old screen draws it, and with the read mark.
  std::string unread(int record) { return format_title_line(f_.index()[record]); }
  std::string read(int record) { return format_title_line(f_.index()[record], {.read = true}); }

  ScreenFixture f_;
  ReadMarks marks_;
};

TEST_F(Reading, ARecordShownIsMarkedAndXTogglesTheMark) {
  f_.config().resolve = false;  // the bar stays on the record X marks
  // The viewer on record 0 and back; X on record 1 twice; X on record 2.
  run({kKeyReturn, kKeyEsc, kKeyDown, 'X', 'x', kKeyDown, 'X'});
  const std::vector<TextScreen>& f = frames();
  ASSERT_EQ(f.size(), 8u);
  // Never read, the list is the old screen cell for cell.
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(row(f[0], r + 1), unread(r)) << r;
  EXPECT_EQ(row(f[2], 1), read(0));
  EXPECT_EQ(attr_at(f[2], 10, 2), 0x41) << "the mark in the brace's colour";
  EXPECT_EQ(row(f[4], 2), read(1));
  EXPECT_EQ(row(f[5], 2), unread(1));
  const TextScreen& last = f.back();
  EXPECT_EQ(row(last, 1), read(0));
  EXPECT_EQ(row(last, 2), unread(1));
  EXPECT_EQ(row(last, 3), read(2));
  EXPECT_EQ(row(last, 4), unread(3));
  ReadMarks next(f_.dir().file("state"));
  EXPECT_TRUE(next.is_read("BBS", identity_of(f_.index()[0])));
  EXPECT_FALSE(next.is_read("BBS", identity_of(f_.index()[1])));
  EXPECT_TRUE(next.is_read("BBS", identity_of(f_.index()[2])));
}

// MARKS=OFF: nothing is stored, X, C and J do nothing, and the list stays the old screen.
TEST_F(Reading, WithoutMarksTheListIsTheOldScreenAndTheirKeysDoNothing) {
  f_.run().marks = nullptr;
  run({kKeyReturn, kKeyEsc, 'X', 'C', 'y', 'J', 'j'});
  ASSERT_EQ(frames().size(), 8u);
  for (const TextScreen& frame : frames()) {
    if (&frame == &frames()[1]) continue;  // the viewer
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(row(frame, r + 1), unread(r)) << r;
    EXPECT_EQ(bar_row(frame), 1);
    EXPECT_TRUE(row_shows(frame, 24, kTitleHelpLine));
  }
  EXPECT_FALSE(std::filesystem::exists(f_.dir().file("state")));
}

TEST_F(Reading, JGoesToTheNextUnreadRecordOnFromTheTop) {
  read_before({1, 3});
  f_.config().resolve = false;  // the bar stays on the record X marks
  run({'J', 'J', 'X', 'J', 'X', 'J'});
  const std::vector<TextScreen>& f = frames();
  ASSERT_EQ(f.size(), 7u);
  EXPECT_EQ(row(f[0], 2), read(1)) << "another run's marks";
  EXPECT_EQ(bar_row(f[1]), 3) << "record 2";
  EXPECT_EQ(bar_row(f[2]), 1) << "past the end, from the top";
  EXPECT_TRUE(row_shows(f[2], 24, kUnreadFromTheTop.english));
  EXPECT_EQ(bar_row(f[4]), 3);
  EXPECT_TRUE(row_shows(f[4], 24, kTitleHelpLine));
  EXPECT_EQ(bar_row(f[6]), 3) << "none left: the bar stays";
  EXPECT_TRUE(row_shows(f[6], 24, kNoOtherUnread.english));
}

TEST_F(Reading, CMarksTheWholeListOnlyAfterY) {
  run({'C', 'n', 'C', 'Y'});
  const std::vector<TextScreen>& f = frames();
  ASSERT_EQ(f.size(), 5u);
  const std::string question = testing::cp932_to_utf8(row(f[1], 24));
  EXPECT_NE(question.find("Mark every record of the list read?"), std::string::npos) << question;
  EXPECT_TRUE(attrs_are(f[1], 0, 24, 80, 0xA5));
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(row(f[2], r + 1), unread(r)) << "any key but Y is no";
  EXPECT_TRUE(row_shows(f[2], 24, kTitleHelpLine));
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(row(f[4], r + 1), read(r)) << r;
}

TEST_F(Reading, ThreadOrderKeepsTheBarOnItsRecordAndTheViewerFollowsIt) {
  // The bar on record 3, thread order, back to the log's order.
  run({kKeyDown, kKeyDown, kKeyDown, 'T', 'T'});
  const std::vector<TextScreen>& f = frames();
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(row(f[4], 1), unread(0));
  EXPECT_EQ(row(f[4], 2), format_title_line(f_.index()[3], {.reply = true}));
  EXPECT_EQ(row(f[4], 2).substr(37, 16), "  Re: Pointers  ");
  EXPECT_EQ(row(f[4], 3), unread(1));
  EXPECT_EQ(row(f[4], 4), unread(2));
  EXPECT_EQ(bar_row(f[4]), 2);
  EXPECT_EQ(row(f[5], 4), unread(3));
  EXPECT_EQ(bar_row(f[5]), 4);
}

TEST_F(Reading, TheViewerStepsThroughTheRecordsInThreadOrder) {
  // Thread order (0, 3, 1, 2), the viewer on record 3; LEFT to record 0, RIGHT over its two
  // pages to record 3 and record 1.
  run({'T', kKeyDown, kKeyReturn, kKeyLeft, kKeyRight, kKeyRight, kKeyRight, kKeyEsc});
  const std::vector<TextScreen>& f = frames();
  ASSERT_EQ(f.size(), 9u);
  const auto viewer_shows = [&](const TextScreen& frame, int record) {
    return testing::screen_sjis(frame, 37, 1, 42) ==
           format_title_line(f_.index()[record]).substr(37, 42);
  };
  EXPECT_TRUE(viewer_shows(f[3], 3));
  EXPECT_TRUE(viewer_shows(f[4], 0)) << "LEFT: the record before it in the list";
  EXPECT_TRUE(viewer_shows(f[5], 0));
  EXPECT_TRUE(viewer_shows(f[6], 3));
  EXPECT_TRUE(viewer_shows(f[7], 1)) << "RIGHT: the record after it in the list";
  EXPECT_EQ(bar_row(f[8]), 3) << "back on the record shown last, in thread order";
}

TEST_F(Reading, LShowsOneSigsRecordsAndEscGoesBackToThemAll) {
  // The SIG list; L on EMPTY; L on PROGRAM; the bar to record 3; ESC back to every record.
  run({kKeyTab, kKeyDown, kKeyDown, 'L', kKeyUp, kKeyUp, 'L', kKeyDown, kKeyDown, kKeyEsc});
  const std::vector<TextScreen>& f = frames();
  ASSERT_EQ(f.size(), 11u);
  const std::string notice = testing::cp932_to_utf8(row(f[4], 24));
  EXPECT_EQ(notice.find(" EMPTY has no records."), 0u) << notice;
  EXPECT_TRUE(row_shows(f[4], 1, "\";PROGRAM\"")) << "still the SIG list";
  EXPECT_TRUE(row_shows(f[5], 24, kSigListHelpLine));

  const TextScreen& one = f[7];
  EXPECT_EQ(row(one, 0).substr(52, 11), "SIG:PROGRAM");
  EXPECT_TRUE(attrs_are(one, 52, 0, 11, 0xC5));
  EXPECT_EQ(row(one, 1), unread(0));
  EXPECT_EQ(row(one, 2), unread(1));
  EXPECT_EQ(row(one, 3), unread(3));
  EXPECT_TRUE(row_shows(one, 4, ""));
  EXPECT_TRUE(row_shows(one, 24, kOneSigHelpLine)) << "Esc goes back, not out";
  EXPECT_EQ(bar_row(f[9]), 3);

  const TextScreen& all = f[10];
  EXPECT_EQ(row(all, 0).substr(52, 11), std::string(11, ' '));
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(row(all, r + 1), unread(r)) << r;
  EXPECT_EQ(bar_row(all), 4) << "on record 3 still";
}

// u takes back the last change of marks, whatever key made it, on the list and in the state
// file, one change at a time; a record read before a change stays read when it is taken back.
TEST_F(Reading, UTakesBackEveryKindOfMarkChangeOneAtATime) {
  struct Case {
    const char* what;
    std::vector<int> read_before;
    std::vector<int> keys;
    std::vector<int> read_after;
  };
  const Case cases[] = {
      {"X", {}, {'X', 'u'}, {}},
      {"X marking unread again", {0}, {'X', 'u'}, {0}},
      {"C over a record read before", {1}, {'C', 'y', 'u'}, {1}},
      {"C of one SIG", {}, {kKeyTab, 'L', 'C', 'y', 'u', kKeyEsc}, {}},
      {"C of one SIG beside another SIG's mark", {2}, {kKeyTab, 'L', 'C', 'y', 'u', kKeyEsc}, {2}},
      {"a record shown, u in the list", {}, {kKeyReturn, kKeyEsc, 'u'}, {}},
      {"Space's marking, u in the viewer",
       {},
       {kKeyReturn, kKeySpace, kKeySpace, 'u', kKeyEsc},
       {0}},
      {"three changes, two taken back", {}, {'X', kKeyDown, 'X', kKeyDown, 'X', 'u', 'u'}, {0}},
      {"more u than changes", {}, {'X', kKeyDown, 'X', 'u', 'u', 'u'}, {}},
      {"X after u is a change of its own", {}, {'X', 'u', kKeyDown, 'X', 'u'}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenFixture f(reading_log());
    f.parse();
    const std::string state = f.dir().file("state");
    if (!c.read_before.empty()) {
      ReadMarks earlier(state);
      for (int r : c.read_before)
        earlier.set_read("BBS", identity_of(f.index()[r]), true);
      ASSERT_TRUE(earlier.save());
    }
    ReadMarks marks(state);
    f.run().marks = &marks;
    f.keys(c.keys);
    title_list_loop(f.run());
    const TextScreen& last = f.console().frame_history().back();
    ReadMarks next(state);
    for (int r = 0; r < 4; ++r) {
      const bool read =
          std::find(c.read_after.begin(), c.read_after.end(), r) != c.read_after.end();
      const std::string line = format_title_line(f.index()[r], {.read = read});
      EXPECT_EQ(testing::screen_sjis(last, 0, r + 1, 80), line) << r;
      EXPECT_EQ(next.is_read("BBS", identity_of(f.index()[r])), read) << r << " in the state file";
    }
  }
}

TEST_F(Reading, UNamesWhatItTookBackAndSaysWhenNothingIsLeft) {
  run({'C', 'y', 'u', 'u'});
  const std::vector<TextScreen>& f = frames();
  ASSERT_EQ(f.size(), 5u);
  EXPECT_TRUE(row_shows(f[3], 24, " Change of marks taken back, records: 4"));
  EXPECT_TRUE(row_shows(f[4], 24, " No change of marks to take back."));
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(row(f[4], r + 1), unread(r)) << r;
}

// A change of several records is one step, whichever way it marks them: what the keys that act
// on many records (a thread, the records tagged) are given.
TEST_F(Reading, MarkingManyRecordsIsOneChangeEitherWay) {
  read_before({0, 1, 2});
  RunContext& run = f_.run();
  const std::vector<RecordNumber> some = {RecordNumber{0}, RecordNumber{1}, RecordNumber{3}};
  mark_records(run, some, false);
  mark_records(run, some, true);
  EXPECT_TRUE(record_read(run, 3));
  ASSERT_TRUE(take_back_mark_change(run));
  EXPECT_FALSE(record_read(run, 0));
  EXPECT_FALSE(record_read(run, 3));
  ASSERT_TRUE(take_back_mark_change(run));
  for (int r : {0, 1, 2})
    EXPECT_TRUE(record_read(run, r)) << r;
  EXPECT_FALSE(record_read(run, 3));
  EXPECT_FALSE(take_back_mark_change(run));
}

// While a log was cut by MAX_RECORDS= the banner says so at its end; a SIG shown alone stands
// before it, its name cut so that the count stays whole.
TEST_F(Reading, TheBannerKeepsSayingALogWasCutBesideTheSigShown) {
  const std::string cut = "300\x8C\x8F\x82\xDC\x82\xC5";  // 300件まで
  struct Case {
    std::string sig;
    std::string note;  // from column 52 to the cell before the help's key
  };
  const Case cases[] = {
      {"", cut},
      {"PROGRAM", "SIG:PROGRA " + cut},
      {std::string(25, 'N'), "SIG:" + std::string(6, 'N') + " " + cut},
  };
  f_.run().records_cut_at = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sig);
    f_.run().shown_sig = c.sig;
    draw_banner(f_.run());
    std::string want = c.note;
    want.resize(21, ' ');
    want += std::string(kBannerHelpKey) + " ";
    EXPECT_EQ(row(f_.run().screen, 0).substr(52), want);
    EXPECT_TRUE(attrs_are(f_.run().screen, 52, 0, static_cast<int>(c.note.size()), 0xC5));
  }
}

// SPACE in the viewer: a page down, then at the article's end the next unread record's first
// page, passing over one read before; at the last unread record the key-help line says so.
TEST_F(Reading, SpaceReadsOnIntoTheNextUnreadRecord) {
  read_before({1});
  run({kKeyReturn, kKeySpace, kKeySpace, kKeySpace, kKeySpace, kKeyEsc});
  const std::vector<TextScreen>& f = frames();
  ASSERT_EQ(f.size(), 7u);
  EXPECT_EQ(row(f[1], 2).substr(0, 10), "pointers 0");
  EXPECT_EQ(row(f[2], 2).substr(0, 11), "pointers 22");
  EXPECT_EQ(row(f[3], 2).substr(0, 7), "dragons");
  EXPECT_EQ(row(f[4], 2).substr(0, 6), "answer");
  EXPECT_TRUE(row_shows(f[5], 24, kLastUnread.english));
  EXPECT_EQ(row(f[5], 2).substr(0, 6), "answer") << "the record stays";
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(row(f[6], r + 1), read(r)) << r;
  EXPECT_EQ(bar_row(f[6]), 4);
}

TEST_F(Reading, CtrlLSendsTheWholeScreenAgain) {
  run({kKeyCtrlL, kKeyReturn, kKeyCtrlL, kKeyEsc, kKeyTab, kKeyCtrlL, kKeyEsc});
  EXPECT_EQ(f_.console().repaints(), 3);
  const std::vector<TextScreen>& f = frames();
  ASSERT_EQ(f.size(), 8u);
  // The screens under the banner, which the run drew before the list.
  const auto below_banner = [](const TextScreen& frame) {
    return std::vector<std::uint16_t>(frame.codes.begin() + kColumns, frame.codes.end());
  };
  EXPECT_EQ(below_banner(f[1]), below_banner(f[0]));
  EXPECT_EQ(f[3].codes, f[2].codes);
  EXPECT_EQ(f[6].codes, f[5].codes);
  EXPECT_EQ(std::vector<TextAttr>(f[1].attrs.begin() + kColumns, f[1].attrs.end()),
            std::vector<TextAttr>(f[0].attrs.begin() + kColumns, f[0].attrs.end()));
}

// A state file of another program is said on the first key-help line, and stays as it was.
TEST_F(Reading, AStateFileNotUnderstoodIsToldAtStartAndLeftAlone) {
  std::filesystem::create_directories(f_.dir().file("state"));
  const std::string foreign = "[Marks]\nlast=3\n";
  testing::write_file(f_.dir().file("state/BBS.marks"), foreign);
  run({kKeyReturn, kKeyEsc});
  const std::vector<TextScreen>& f = frames();
  const std::string notice = testing::cp932_to_utf8(row(f[0], 24));
  EXPECT_EQ(notice.find(" Not read marks, left alone: "), 0u) << notice;
  EXPECT_NE(notice.find("BBS.marks"), std::string::npos) << notice;
  EXPECT_TRUE(shows_viewer_help(f[1], 24));
  EXPECT_EQ(row(f[2], 1), read(0)) << "marked for the run";
  EXPECT_TRUE(row_shows(f[2], 24, kTitleHelpLine));
  EXPECT_EQ(testing::read_file(f_.dir().file("state/BBS.marks")), foreign);
}

TEST(NextUnread, GoesOnFromTheTopAndNeverToTheEntryItStartsFrom) {
  struct Case {
    std::vector<bool> read;
    int from;
    int found;  // -1: none
    bool wrapped;
  };
  const Case cases[] = {
      {{false, false, false}, 0, 1, false},
      {{false, true, false}, 0, 2, false},
      {{false, true, true}, 1, 0, true},
      {{false, true, true}, 0, -1, false},
      {{true, true, true}, 2, -1, false},
      {{true, false}, -1, 1, false},
      {{}, -1, -1, false},
  };
  for (const Case& c : cases) {
    const std::optional<NextUnread> next =
        next_unread(static_cast<int>(c.read.size()), c.from,
                    [&](int at) { return c.read[static_cast<std::size_t>(at)]; });
    EXPECT_EQ(next ? next->position : -1, c.found) << c.from;
    if (next) {
      EXPECT_EQ(next->wrapped, c.wrapped) << c.from;
    }
  }
}

}  // namespace
}  // namespace tavrin
