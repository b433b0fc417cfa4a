/*
 * Checks how the SIG list file is read into distinct entries and how the screen shows them and
 * answers its keys. Most tests write the list file by hand; the last one lets the fixture's parse
 * write it from a log. A screen test scripts its keys first, since the call returns only when they
 * have ended it, and then looks at the recorded frames: one from before the first key and one
 * after each key given. The ESC that the fixture adds closes the screen and leaves no frame of its
 * own.
 */
#include "screens/sig_list.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "screens/banner.hpp"
#include "screens/grid_checks.hpp"
#include "screens/screen_fixture.hpp"
#include "screens/title_list.hpp"

namespace tavrin {
namespace {

// An entry as the reader stores it, filled with blanks to the width of the line buffer.
std::string padded(std::string text) {
  text.resize(LineBuffer::kWidth, ' ');
  return text;
}

// Opens the file anew at each call. No value means it could not be opened; a file without lines
// still gives entries, with a count of 0.
std::optional<SigEntries> entries_of(ScreenFixture& f) {
  std::optional<DosTextReader> file = DosTextReader::open(f.paths().sig_list);
  if (!file) return std::nullopt;
  return read_sig_entries(*file);
}

TEST(ReadSigEntries, DistinctLinesInTheOrderOfTheirFirstAppearanceAndTheirNames) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> entries;  // as read
    std::vector<std::string> names;
  };
  // The order of the lines decides what is kept: `";PROG` is dropped after `";PROGRAMMING"`, which
  // begins with it, but stays listed when the longer `";PROGRAM"` follows it. A name starts after
  // the first two bytes, keeps double quotes that stand at its start, and ends before the next one
  // or after 25 bytes, so the alphabet is cut after Y.
  const Case cases[] = {
      {"a repeated line is listed once",
       "\";PROGRAM\"\r\n\";GAMES\"\r\n\";PROGRAM\"\r\n\";GAMES\"\r\n",
       {"\";PROGRAM\"", "\";GAMES\""},
       {"PROGRAM", "GAMES"}},
      {"a line that begins an earlier, longer one is dropped",
       "\";PROGRAMMING\"\r\n\";PROG\r\n\";\r\n",
       {"\";PROGRAMMING\""},
       {"PROGRAMMING"}},
      {"a longer line after a shorter one is listed",
       "\";PROG\r\n\";PROGRAM\"\r\n",
       {"\";PROG", "\";PROGRAM\""},
       {"PROG", "PROGRAM"}},
      {"blanks after a listed line match the blanks that fill its entry",
       "\";NEWS\"\r\n\";NEWS\"   \r\n",
       {"\";NEWS\""},
       {"NEWS"}},
      {"a last line without newline is not read", "\";A\"\r\n\";B\"", {"\";A\""}, {"A"}},
      {"an empty file", "", {}, {}},
      {"double quotes at the start stay in the name",
       "\";\"\"Q\"rest\"\r\n",
       {"\";\"\"Q\"rest\""},
       {"\"\"Q"}},
      {"a name that runs to the 25th byte without a double quote",
       "\";ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\r\n",
       {"\";ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
       {"ABCDEFGHIJKLMNOPQRSTUVWXY"}},
      {"the name is cut from the line as read, not from its filled entry",
       "\";ABC\r\n",
       {"\";ABC"},
       {"ABC"}},
      // "日本語"
      {"a name in Shift-JIS",
       "\";\x93\xFA\x96{\x8C\xEA\"\r\n",
       {"\";\x93\xFA\x96{\x8C\xEA\""},
       {"\x93\xFA\x96{\x8C\xEA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenFixture f;
    testing::write_file(f.paths().sig_list, c.file);
    const std::optional<SigEntries> entries = entries_of(f);
    ASSERT_TRUE(entries);
    // Stops the case on a wrong count, because the loop below uses the count read to index the
    // expected vectors.
    ASSERT_EQ(entries->count, static_cast<int>(c.entries.size()));
    for (int k = 0; k < entries->count; ++k) {
      const auto i = static_cast<std::size_t>(k);
      EXPECT_EQ(entries->lines[i], padded(c.entries[i])) << k;
      EXPECT_EQ(sig_entry_name(*entries, k), c.names[i]) << k;
    }
  }
}

// Far more distinct lines than the screen buffer has lines, each repeated as every log of a
// year repeats its SIGs, and lines that begin a listed one met again later: every distinct
// line once, in order, the line of the file it was first read from kept.
TEST(ReadSigEntries, EveryDistinctLineHoweverMany) {
  ScreenFixture f;
  std::string file;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 500; ++i) {
      char line[24];
      std::snprintf(line, sizeof line, "\";SIG%04d\"\r\n", i);
      file += line;
      // By the third round all 500 lines are listed and each begins with this shorter one, so the
      // five copies of it add no entry.
      if (round == 2 && i % 100 == 0) file += "\";SIG\r\n";
    }
  }
  testing::write_file(f.paths().sig_list, file);
  const std::optional<SigEntries> entries = entries_of(f);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->count, 500);
  EXPECT_EQ(entries->lines[499], padded("\";SIG0499\""));
  EXPECT_EQ(sig_entry_name(*entries, 499), "SIG0499");
  EXPECT_EQ(entries->file_lines[499], 499);
}

TEST(SigListScreen, EntriesInYellowTheBarInGreenReverseTheHelpInMagentaReverse) {
  ScreenFixture f;
  testing::write_file(f.paths().sig_list, "\";PROGRAM\"\r\n\";GAMES\"\r\n\";PROGRAM\"\r\n");
  f.keys({kKeyDown});
  sig_list_screen(f.run());
  const std::vector<TextScreen>& frames = f.console().frame_history();
  ASSERT_EQ(frames.size(), 2u);
  for (const TextScreen& frame : frames) {
    EXPECT_TRUE(row_shows(frame, 1, "\";PROGRAM\""));
    EXPECT_TRUE(row_shows(frame, 2, "\";GAMES\""));
    // The repeated PROGRAM line takes no row, so the blank rows start at 3; they carry the colour
    // of the entries all the same.
    for (int row = 3; row <= 23; ++row) {
      EXPECT_TRUE(row_shows(frame, row, "")) << row;
      EXPECT_TRUE(attrs_are(frame, 0, row, 80, 0xC1)) << row;
    }
    EXPECT_TRUE(row_shows(frame, 24, kSigListHelpLine));
    EXPECT_TRUE(attrs_are(frame, 0, 24, 80, 0x65));
  }
  // The bar is found by its attribute alone: moving it recolours two rows and leaves their text as
  // it was, which is why the loop above can expect the same text in both frames.
  EXPECT_EQ(rows_in(frames[0], 0x85), std::vector<int>{1});
  EXPECT_TRUE(attrs_are(frames[1], 0, 1, 80, 0xC1));  // the row the bar left
  EXPECT_EQ(rows_in(frames[1], 0x85), std::vector<int>{2});
}

TEST(SigListScreen, BarKeysOnAListOfTwoPages) {
  struct Case {
    std::vector<int> keys;
    int first;  // entry on row 1
    int bar;
  };
  // Rows 1 to 23 hold entries 0 to 22, and the second page entries 23 to 29 on rows 1 to 7. A
  // second Right has no page to go to and puts the bar on the last entry, row 7, where Down leaves
  // it. Left from the second page lands on row 23 of the first, and Up from its row 1 scrolls by
  // one entry, so that 22 comes first.
  const Case cases[] = {
      {{kKeyRight}, 23, 1},
      {{kKeyRight, kKeyRight}, 23, 7},
      {{kKeyRight, kKeyRight, kKeyDown}, 23, 7},
      {{kKeyRight, kKeyLeft}, 0, 23},
      {{kKeyRight, kKeyUp}, 22, 1},
  };
  std::string file;
  for (int i = 0; i < 30; ++i)
    file += "\";SIG" + std::to_string(i) + "\"\r\n";
  for (const Case& c : cases) {
    ScreenFixture f;
    testing::write_file(f.paths().sig_list, file);
    f.keys(c.keys);
    sig_list_screen(f.run());
    const TextScreen& frame = f.console().last_frame();
    EXPECT_TRUE(row_shows(frame, 1, "\";SIG" + std::to_string(c.first) + "\""));
    EXPECT_EQ(rows_in(frame, 0x85), std::vector<int>{c.bar});
  }
}

TEST(SigListScreen, OnAnEmptyListTheBarStaysOnRow1AndNoKeyActs) {
  ScreenFixture f;
  // The file has to exist, though empty: a missing one would bring up the message first and add a
  // frame.
  testing::write_file(f.paths().sig_list, "");
  f.keys({kKeyReturn, 'E', 'e', 'U', 'u', kKeyRight, kKeyDown, kKeyLeft, kKeyUp});
  sig_list_screen(f.run());
  const std::vector<TextScreen>& frames = f.console().frame_history();
  // Compares text and attributes of every frame with the first, so a key that moved the bar or
  // opened something for even one frame would be caught.
  for (const TextScreen& frame : frames) {
    EXPECT_EQ(frame.codes, frames.front().codes);
    EXPECT_EQ(frame.attrs, frames.front().attrs);
  }
  const TextScreen& frame = frames.back();
  EXPECT_EQ(rows_in(frame, 0x85), std::vector<int>{1});
  for (int row = 1; row <= 23; ++row)
    EXPECT_TRUE(row_shows(frame, row, "")) << row;
  EXPECT_TRUE(row_shows(frame, 24, kSigListHelpLine));
}

TEST(SigListScreen, AMissingFileShowsTheMessageThenAnEmptyList) {
  ScreenFixture f;
  // No list file is written here. The first key only dismisses the message; the other two reach
  // the empty list, which makes four frames with the message's own.
  f.keys({'x', kKeyDown, kKeyRight});
  sig_list_screen(f.run());
  const std::vector<TextScreen>& frames = f.console().frame_history();
  ASSERT_EQ(frames.size(), 4u);
  const TextScreen& message = frames[0];
  for (int row = 0; row <= 24; ++row) {
    if (row == 5) continue;
    EXPECT_TRUE(row_shows(message, row, "")) << row;
  }
  EXPECT_TRUE(row_shows(message, 5, "        " + std::string(kSigListMissing)));
  EXPECT_TRUE(attrs_are(message, 8, 5, static_cast<int>(kSigListMissing.size()), 0x41));

  // The expected banner is drawn into a grid of its own by the same functions, so row 0 is
  // compared without its text being spelled out here.
  TextScreen banner(25);
  draw_banner(banner, f.run().banner_names(), 4);
  draw_banner_help_key(banner, false, 4);
  for (std::size_t i = 1; i < frames.size(); ++i) {
    const TextScreen& frame = frames[i];
    EXPECT_EQ(row_codes(frame, 0), row_codes(banner, 0));
    for (int row = 1; row <= 23; ++row)
      EXPECT_TRUE(row_shows(frame, row, "")) << row;
    EXPECT_EQ(rows_in(frame, 0x85), std::vector<int>{1});
    EXPECT_TRUE(row_shows(frame, 24, kSigListHelpLine));
  }
}

TEST(SigListScreen, SlashCopiesTheFileBesideTheLogAndRedrawsNothing) {
  ScreenFixture f;
  // The repeated line and the byte after the last newline are there to show that the copy holds
  // the file's bytes, not the entries read from it.
  const std::string bytes = "\";PROGRAM\"\r\n\";GAMES\"\r\n\";PROGRAM\"\r\n\x1a";
  testing::write_file(f.paths().sig_list, bytes);
  f.keys({kKeyDown, '/'});
  sig_list_screen(f.run());
  ASSERT_TRUE(testing::file_exists(f.paths().sig_list_copy));
  EXPECT_EQ(testing::read_file(f.paths().sig_list_copy), bytes);
  const std::vector<TextScreen>& frames = f.console().frame_history();
  ASSERT_EQ(frames.size(), 3u);
  // Frame 1 follows Down and frame 2 the slash, so the bar too must still be where Down put it.
  EXPECT_EQ(frames[2].codes, frames[1].codes);
  EXPECT_EQ(frames[2].attrs, frames[1].attrs);
}

TEST(SigListScreen, TabFromTheTitleListAndBackReadsTheFileAfreshEachTime) {
  ScreenFixture f(LogText()
                      .sig("PROGRAM")
                      .record(kNarrowHeading, 1, "ABC1234", "one", {"text"})
                      .sig("GAMES")
                      .sig("PROGRAM")
                      .record(kNarrowHeading, 2, "ABC1234", "two", {"text"})
                      .bytes());
  f.parse();
  ASSERT_EQ(f.index().article_count, 2);
  // Frame 0 is the title list. Tab opens the SIG list (1), Down moves its bar (2), Tab goes back
  // (3), Tab opens it again (4) and ESC returns to the titles (5); the fixture's own ESC then ends
  // the title list.
  f.keys({kKeyTab, kKeyDown, kKeyTab, kKeyTab, kKeyEsc});
  title_list_loop(f.run());
  const std::vector<TextScreen>& frames = f.console().frame_history();
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_TRUE(row_shows(frames[1], 1, "\";PROGRAM\""));
  EXPECT_TRUE(row_shows(frames[1], 2, "\";GAMES\""));
  EXPECT_TRUE(row_shows(frames[1], 3, ""));
  EXPECT_EQ(rows_in(frames[2], 0x85), std::vector<int>{2});
  // Back in the title list, its page drawn again.
  EXPECT_TRUE(row_shows(frames[3], 1, format_title_line(f.index()[0])));
  EXPECT_TRUE(row_shows(frames[3], 24, kTitleHelpLine));
  // Opened again: the first entry under the bar.
  EXPECT_EQ(rows_in(frames[4], 0x85), std::vector<int>{1});
  // ESC leads back to the title list just as Tab does, with the second record on row 2.
  EXPECT_TRUE(row_shows(frames[5], 2, format_title_line(f.index()[1])));
}

}  // namespace
}  // namespace tavrin
