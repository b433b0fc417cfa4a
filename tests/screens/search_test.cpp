#include "screens/search.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "common/article_lines.hpp"
#include "console/colours.hpp"
#include "console/keys.hpp"
#include "platform/piece_scan.hpp"
#include "screens/article_viewer.hpp"
#include "screens/grid_checks.hpp"
#include "screens/screen_fixture.hpp"
#include "screens/search_reference.hpp"
#include "screens/title_list.hpp"
#include "text/sjis.hpp"

namespace tavrin {
namespace {

// ア is 0x83 0x41: its second byte is the letter A. Ａ (full-width) is 0x82 0x60.
const std::string kKatakanaA = "\x83\x41";
const std::string kFullWidthUpperA = "\x82\x60";

// Records of SIGs with texts; record 2's text runs over the 80-cell cut.
std::string search_log() {
  // The 80 dashes fill a whole line of cells, so SPLITWORD begins the next line at column 0. A
  // text that spans both, such as --SPLIT, is in no single line.
  const std::string long_line = std::string(80, '-') + "SPLITWORD";
  return LogText()
      .sig("PROGRAM")
      .record(kNarrowHeading, 1, "AAA00001", "First title", {"nothing here"})
      .record(kNarrowHeading, 2, "BBB00002", "Second", {"the needle is here"})
      .record(kNarrowHeading, 3, "CCC00003", "Third", {long_line, "last line"})
      .sig("GAMES")
      .record(kNarrowHeading, 4, "DDD00004", "Fourth", {"another NEEDLE"})
      .bytes();
}

// Records are numbered from 0 in the order of the log. The search begins at the neighbour of the
// current record and comes to that record itself last: third, looked for forward from record 2,
// passes 3, 0 and 1 and is found in 2.
TEST(FindRecord, ForwardAndBackwardWithWrapAround) {
  ScreenFixture f(search_log());
  f.parse();
  ASSERT_EQ(f.index().article_count, 4);
  struct Case {
    int current;
    const char* needle;
    SearchDirection direction;
    std::optional<int> found;
  };
  const Case cases[] = {
      {0, "needle", SearchDirection::forward, 1},
      {1, "needle", SearchDirection::forward, 3},
      {3, "needle", SearchDirection::forward, 1},              // wraps past the end
      {1, "needle", SearchDirection::backward, 3},             // wraps past the start
      {0, "games", SearchDirection::forward, 3},               // the SIG name
      {0, "ccc00003", SearchDirection::forward, 2},            // the sender ID
      {0, "fourth", SearchDirection::forward, 3},              // the title
      {0, "SPLITWORD", SearchDirection::forward, 2},           // the text's second piece
      {0, "--SPLIT", SearchDirection::forward, std::nullopt},  // across the 80-cell cut
      {0, "absent", SearchDirection::forward, std::nullopt},
      {2, "third", SearchDirection::forward, 2},  // around to the current record itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.current << " " << c.needle);
    EXPECT_EQ(find_record(f.run(), c.current, c.needle, c.direction), c.found);
  }
}

TEST(FindPlace, TheShownTextFromTheLineGivenThenTheRecordsAfterIt) {
  ScreenFixture f(search_log());
  f.parse();
  RunContext& run = f.run();
  // Record 2 shown: its lines are the long line's two pieces and "last line".
  std::optional<TextPlace> place =
      find_place(run, 2, {1, 0}, "splitword", SearchDirection::forward);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->record, 2);
  EXPECT_EQ(place->line, 1);
  EXPECT_EQ(place->column, 0u);
  EXPECT_FALSE(place->wrapped);

  place = find_place(run, 2, {1, 1}, "needle", SearchDirection::forward);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->record, 3);
  EXPECT_EQ(place->line, 0);
  EXPECT_EQ(place->column, 8u);
  EXPECT_FALSE(place->wrapped);

  // From record 3 on: past the last record to record 1.
  place = find_place(run, 3, {0, 9}, "needle", SearchDirection::forward);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->record, 1);
  EXPECT_TRUE(place->wrapped);

  place = find_place(run, 1, {0, 0}, "needle", SearchDirection::backward);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->record, 3) << "backward past the first record";
  EXPECT_TRUE(place->wrapped);
}

// In a line, the matches come in their order before the next line; around the records the
// shown text's part before the start comes last, the start itself included.
TEST(FindPlace, MatchesInTheSameLineFirstAndAroundToTheStart) {
  ScreenFixture f(LogText()
                      .sig("PROGRAM")
                      .record(kNarrowHeading, 1, "AAA00001", "One", {"xx ab ab", "ab again"})
                      .record(kNarrowHeading, 2, "BBB00002", "Two", {"nothing"})
                      .bytes());
  f.parse();
  RunContext& run = f.run();
  const auto at = [&](TextSpot from, SearchDirection direction) {
    std::optional<TextPlace> p = find_place(run, 0, from, "AB", direction);
    return p ? std::to_string(p->line) + ":" + std::to_string(p->column) +
                   (p->wrapped ? " wrapped" : "")
             : std::string("none");
  };
  constexpr auto fwd = SearchDirection::forward;
  constexpr auto back = SearchDirection::backward;
  EXPECT_EQ(at({0, 0}, fwd), "0:3");
  EXPECT_EQ(at({0, 4}, fwd), "0:6");
  EXPECT_EQ(at({0, 7}, fwd), "1:0");
  EXPECT_EQ(at({1, 1}, fwd), "0:3 wrapped");
  EXPECT_EQ(at({0, 4}, fwd), "0:6");
  EXPECT_EQ(at({0, 6}, back), "0:3");
  EXPECT_EQ(at({1, 0}, back), "0:6");
  EXPECT_EQ(at({0, 3}, back), "1:0 wrapped");
  EXPECT_EQ(at({0, 0}, back), "1:0 wrapped");
}

// A text with blanks is looked for in the cells the viewer shows: TABs are blanks there.
TEST(FindPlace, ATextWithBlanksInAnotherRecordsExpandedTabs) {
  ScreenFixture f(LogText()
                      .sig("PROGRAM")
                      .record(kNarrowHeading, 1, "AAA00001", "One", {"first"})
                      .record(kNarrowHeading, 2, "BBB00002", "Two", {"x", "ab\tcd", "Re: C"})
                      .bytes());
  f.parse();
  RunContext& run = f.run();
  std::optional<TextPlace> place = find_place(run, 0, {0, 0}, "ab  cd", SearchDirection::forward);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->record, 1);
  EXPECT_EQ(place->line, 1);
  place = find_place(run, 1, {2, 0}, "Re: C", SearchDirection::forward);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->line, 2);
  EXPECT_EQ(find_record(run, 0, "re: c", SearchDirection::forward), 1);
  place = find_place(run, 1, {0, 1}, "  ", SearchDirection::forward);
  ASSERT_TRUE(place) << "blanks alone";
  EXPECT_EQ(place->line, 0);
  EXPECT_EQ(place->column, 1u);
}

// ---- The searches against the slow way: each record's text loaded line by line ----

// Logs whose texts hold what the fast search treats apart: the letters of the texts searched
// for in both cases, letters that are the second byte of a double-byte character, TABs, NULs,
// blanks, CRs, lines longer than the 80 cells, texts of more than 200 lines, end markers.
std::string random_search_log(std::mt19937& random) {
  // The width of a TAB depends on its column: at the start of a line nee, TAB, dle shows one blank
  // at width 4 and five at width 8, so the needle nee dle fits it at one width and not at the
  // other.
  const std::vector<std::string> bits = {"needle",
                                         "NEEDLE",
                                         "Needle",
                                         "nee",
                                         "dle",
                                         "n",
                                         "E",
                                         "\t",
                                         " ",
                                         "  ",
                                         std::string(1, '\0'),
                                         "\r",
                                         kKatakanaA,
                                         kFullWidthUpperA,
                                         "\x83\x6E",
                                         "\x82\xA0",
                                         "\xB1",
                                         "-",
                                         "\"",
                                         "word",
                                         "nee\tdle",
                                         "wo\t\trd",
                                         "N\tEEDLE",
                                         "nee  dle"};
  LogText log;
  log.sig("SIG");
  const int records = 2 + static_cast<int>(random() % 6);
  for (int r = 1; r <= records; ++r) {
    std::vector<std::string> text;
    const int lines = random() % 8 == 0 ? 150 + static_cast<int>(random() % 120)
                                        : static_cast<int>(random() % 12);
    for (int k = 0; k < lines; ++k) {
      std::string line;
      for (std::size_t n = random() % (random() % 4 == 0 ? 60 : 14); n > 0; --n)
        line += bits[random() % bits.size()];
      if (random() % 40 == 0) line = random() % 2 == 0 ? "-NUM- end" : "\";END\"";
      text.push_back(line);
    }
    log.record(random() % 4 == 0 ? kMailHeading : kNarrowHeading, r,
               "ID" + std::to_string(random() % 50), "Title " + std::to_string(r), text);
  }
  return log.bytes();
}

// Title 3 and id1 can match a title or a sender ID but no text, as the texts hold no digits. id1
// fits ID1 and also ID10 to ID19.
std::string random_needle(std::mt19937& random) {
  const std::vector<std::string> needles = {
      "needle",   "NEEDLE", "nEeDlE", "e",       "n",        "nee dle", "e ",
      " n",       " ",      "   ",    "dle\x83", kKatakanaA, "A",       "a",
      "\x83\x6E", "word",   "absent", "D",       "d",        "Title 3", "id1"};
  return needles[random() % needles.size()];
}

auto fields(const std::optional<TextPlace>& p) {
  return p ? std::make_tuple(p->record, p->line, p->column, p->wrapped)
           : std::make_tuple(-1, std::int64_t{0}, std::size_t{0}, false);
}

// An article longer than the stretch the search reads at a time, a line of it longer still
// across the stretch's end: every place in it is found where the viewer shows it, the lines
// counted on across the stretches.
TEST(FindPlace, AnArticleOfSeveralStretches) {
  std::vector<std::string> text;
  for (int k = 0; k < 12000; ++k)
    text.push_back(k == 7000 ? "needle early" : "line " + std::to_string(k) + std::string(60, '.'));
  // About 860 KB so far, a line each; the line runs past 1 MiB from the text's start, in
  // pieces of 80 bytes and an empty one after them.
  std::string long_line(300000, 'L');
  long_line.replace(200000, 6, "needle");
  text.push_back(long_line);
  text.push_back("needle after");
  ScreenFixture f(LogText()
                      .sig("PROGRAM")
                      .record(kNarrowHeading, 1, "AAA00001", "long", text)
                      .record(kNarrowHeading, 2, "BBB00002", "Two", {"short"})
                      .bytes());
  f.parse();
  RunContext& run = f.run();
  const std::int64_t long_first = 12000;  // the long line's first piece
  const auto found = [&](TextSpot from, SearchDirection direction) {
    const std::optional<TextPlace> fast = find_place(run, 0, from, "NEEDLE", direction);
    EXPECT_EQ(fields(fast), fields(reference::find_place(run, 0, from, "NEEDLE", direction)))
        << from.line << " " << from.column;
    return fast ? std::make_pair(fast->line, fast->column) : std::make_pair(std::int64_t{-1}, 0ul);
  };
  constexpr auto fwd = SearchDirection::forward;
  EXPECT_EQ(found({0, 0}, fwd), std::make_pair(std::int64_t{7000}, 0ul));
  EXPECT_EQ(found({7000, 1}, fwd), std::make_pair(long_first + 200000 / 80, 0ul));
  EXPECT_EQ(found({long_first + 2501, 0}, fwd), std::make_pair(long_first + 3751, 0ul));
  EXPECT_EQ(found({long_first + 3750, 0}, SearchDirection::backward),
            std::make_pair(long_first + 2500, 0ul));
  EXPECT_EQ(find_record(run, 1, "needle AFTER", fwd), 0);
}

class SearchLevel : public ::testing::TestWithParam<VectorLevel> {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running, where instructions the processor lacks would
    // stop the program.
    if (!vector_level_runs(GetParam())) GTEST_SKIP() << "this processor lacks it";
  }
};

// The enum value is the index, so the names have to stand in the order of VectorLevel. gtest
// builds test names from them and accepts letters, digits and underscores.
std::string level_name(const ::testing::TestParamInfo<VectorLevel>& level) {
  const char* names[] = {"portable", "SSE2", "AVX2"};
  return names[static_cast<int>(level.param)];
}

INSTANTIATE_TEST_SUITE_P(Search, SearchLevel,
                         ::testing::Values(VectorLevel::portable, VectorLevel::sse2,
                                           VectorLevel::avx2),
                         level_name);

TEST_P(SearchLevel, FindsWhatLookingAtEveryLineFinds) {
  std::mt19937 random(19950316);
  for (int round = 0; round < 60; ++round) {
    ScreenFixture f(random_search_log(random));
    f.parse();
    RunContext& run = f.run();
    run.logs.reader(0).use_vector_level(GetParam());
    const int records = f.index().article_count;
    for (std::uint8_t tab : {std::uint8_t{0}, std::uint8_t{4}, std::uint8_t{8}}) {
      f.config().tab_width = tab;
      for (int n = 0; n < 6; ++n) {
        const std::string needle = random_needle(random);
        SCOPED_TRACE(::testing::Message() << "round " << round << " TAB " << int{tab} << " "
                                          << ::testing::PrintToString(needle));
        for (SearchDirection direction : {SearchDirection::forward, SearchDirection::backward}) {
          for (int current = 0; current < records; ++current) {
            ASSERT_EQ(find_record(run, current, needle, direction),
                      reference::find_record(run, current, needle, direction))
                << current;
          }
          // From a line of a shown record, as the viewer asks.
          const int record = static_cast<int>(random() % records);
          const auto count = static_cast<std::int64_t>(reference::text_lines(run, record).size());
          const TextSpot from{count == 0 ? 0 : static_cast<std::int64_t>(random() % count) - 1,
                              random() % 3 == 0 ? std::size_t{0} : random() % 40};
          const LineBuffer shown = run.lines;
          const std::optional<TextPlace> fast = find_place(run, record, from, needle, direction);
          ASSERT_TRUE(shown.lines == run.lines.lines) << "the line buffer changed";
          const std::optional<TextPlace> slow =
              reference::find_place(run, record, from, needle, direction);
          ASSERT_EQ(fields(fast), fields(slow))
              << record << " from " << from.line << " " << from.column;
        }
      }
    }
  }
}

TEST(TitleListSearch, SlashMovesTheBarAcrossPagesAndNothingFoundSaysSo) {
  LogText text;
  text.sig("PROGRAM");
  for (int i = 0; i < 40; ++i)
    text.record(kNarrowHeading, i + 1, "ABC" + std::to_string(1000 + i), "Title", {"text"});
  text.record(kNarrowHeading, 99, "ZZZ00099", "The one", {"findme"});
  ScreenFixture f(text.bytes());
  f.parse();
  HeadlessConsole& console = f.console();
  console.type("/");
  console.type("FINDME");
  console.type_key(kKeyReturn);
  console.type("/");
  console.type("zzzznothing");
  console.type_key(kKeyReturn);
  f.keys({});
  title_list_loop(f.run());
  const std::vector<TextScreen>& frames = console.frame_history();
  // The frame after the first search: the record found on the page shown, the bar on it.
  bool found_shown = false;
  bool notice_shown = false;
  for (const TextScreen& frame : frames) {
    for (int row : rows_in(frame, 0x85)) {
      if (row_codes(frame, row) == codes_of(format_title_line(f.index()[40]))) found_shown = true;
    }
    if (row_codes(frame, 24) == codes_of(not_found_notice("zzzznothing", false))) {
      notice_shown = true;
    }
  }
  EXPECT_TRUE(found_shown);
  EXPECT_TRUE(notice_shown);
}

// The viewer: / from the top line shown, every match on the page in reverse and the one found
// underlined too, n to the next match in the same line, and past the end said on the key line.
TEST(ViewerSearch, FromTheTopLineEveryMatchShownAndNWithinTheLine) {
  ScreenFixture f(LogText()
                      .sig("PROGRAM")
                      .record(kNarrowHeading, 1, "AAA00001", "One", {"ab x ab", "more ab"})
                      .record(kNarrowHeading, 2, "BBB00002", "Two", {"none"})
                      .bytes());
  f.parse();
  HeadlessConsole& console = f.console();
  console.type("/AB");
  console.type_key(kKeyReturn);
  f.keys({'n', 'n', 'n'});
  EXPECT_EQ(view_article(f.run(), 0), 0);
  // The frames before each key: after /, after each n.
  const std::vector<TextScreen>& frames = console.frame_history();
  const auto frame_after = [&](int keys_back) {
    return frames[frames.size() - 1 - static_cast<std::size_t>(keys_back)];
  };
  const TextScreen& first = frame_after(3);  // the line shown first held a match: it stays
  EXPECT_TRUE(attrs_are(first, 0, 2, 2, colour::kSearchCurrent));
  EXPECT_TRUE(attrs_are(first, 2, 2, 3, colour::kArticleText));
  EXPECT_TRUE(attrs_are(first, 5, 2, 2, colour::kSearchMatch));
  EXPECT_TRUE(attrs_are(first, 5, 3, 2, colour::kSearchMatch));
  const TextScreen& same_line = frame_after(2);
  EXPECT_TRUE(attrs_are(same_line, 0, 2, 2, colour::kSearchMatch));
  EXPECT_TRUE(attrs_are(same_line, 5, 2, 2, colour::kSearchCurrent));
  const TextScreen& next_line = frame_after(1);
  EXPECT_TRUE(row_shows(next_line, 2, "more ab"));
  EXPECT_TRUE(attrs_are(next_line, 5, 2, 2, colour::kSearchCurrent));
  const TextScreen& around = frame_after(0);
  EXPECT_TRUE(row_shows(around, 2, "ab x ab"));
  EXPECT_TRUE(attrs_are(around, 0, 2, 2, colour::kSearchCurrent));
  EXPECT_EQ(row_codes(around, 24), codes_of(wrapped_notice("AB", SearchDirection::forward, false)));
}

}  // namespace
}  // namespace tavrin
