// A log changed under the run: cut shorter, written anew in place, or replaced by another file
// under its name (a capture started again over the same name). The next key says so on the
// key-help line and is not carried out, every log is read again, and the bar stays on the
// record it was on wherever the log still holds it; the viewer then shows the new text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/browse_checks.hpp"
#include "harness/hostile_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

namespace fs = std::filesystem;
using Key = Emulator::Key;

struct Rec {
  int num;
  const char* title;
  const char* text;
};

std::string log_of(const std::vector<Rec>& records) {
  LogBuilder log;
  log.sig("PROGRAM");
  for (const Rec& r : records) {
    const std::string time = "10:00:0" + std::to_string(r.num % 10);
    log.record(kNarrowHeader, r.num, "95/04/01", time, "ABC1234", r.title, {r.text});
  }
  return log.bytes();
}

const std::vector<Rec> kBefore = {
    {1, "First", "first text"}, {2, "Second", "second text"}, {3, "Third", "third text"}};

// The key-help line's notice: " LOG0401.LOG が書き換えられたので読み直しました".
bool says_reread(const Emulator& screen) {
  return static_cast<bool>(
      text_at(screen, screen.rows() - 1, 0, " LOG0401.LOG が書き換えられたので読み直しました"));
}

bool bar_on(const Emulator& screen, int row, const std::string& title) {
  return bar_row(screen) == row && text_at(screen, row, 37, title);
}

enum class Change { shorter_in_place, anew_in_place, replaced, emptied };

struct Case {
  const char* name;
  Change change;
  std::vector<Rec> after;
  int bar_row;  // where the bar is after the key: on "Second" where the log still holds it
  const char* bar_title;
};

void change_log(const RunDirectory& dir, const Case& c) {
  const std::string path = dir.file("LOG0401.LOG");
  const std::string bytes = log_of(c.after);
  switch (c.change) {
    case Change::shorter_in_place:
    case Change::anew_in_place:
    case Change::emptied:
      // The same file, cut and written again: its inode stays.
      ASSERT_EQ(::truncate(path.c_str(), 0), 0);
      dir.write("LOG0401.LOG", c.change == Change::emptied ? std::string() : bytes);
      break;
    case Change::replaced:
      dir.write("NEW.TMP", bytes);
      fs::rename(dir.file("NEW.TMP"), path);
      break;
  }
}

TEST(RewrittenLog, TheNextKeySaysSoAndTheLogIsReadAgainWithTheBarOnItsRecord) {
  const Case cases[] = {
      {"cut shorter", Change::shorter_in_place, {{2, "Second", "second text, again"}}, 1, "Second"},
      {"written anew in place, longer",
       Change::anew_in_place,
       {{7, "Seventh", "7"}, {8, "Eighth", "8"}, {1, "First", "1"}, {2, "Second", "new text"}},
       4,
       "Second"},
      {"replaced by another file",
       Change::replaced,
       {{9, "Ninth", "9"}, {2, "Second", "new text"}, {3, "Third", "3"}, {4, "Fourth", "4"}},
       2,
       "Second"},
      {"its record gone: the bar on the row it stood on",
       Change::replaced,
       {{5, "Fifth", "5"}, {6, "Sixth", "6"}, {7, "Seventh", "7"}, {8, "Eighth", "8"}},
       2,
       "Sixth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunDirectory dir;
    dir.write("LOG0401.LOG", log_of(kBefore));
    TerminalSession session(options_for(dir, {"LOG0401.LOG"}));
    const Emulator& s = session.screen();
    ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(s);
    session.press(Key::Down);
    ASSERT_TRUE(bar_on(s, 2, "Second")) << shown(s);
    change_log(dir, c);
    // Down is not carried out: the list it was meant for has gone.
    session.press(Key::Down);
    ASSERT_TRUE(session.pump_until(says_reread)) << shown(s);
    EXPECT_TRUE(bar_on(s, c.bar_row, c.bar_title)) << shown(s);
    for (std::size_t i = 0; i < c.after.size(); ++i) {
      EXPECT_TRUE(text_at(s, static_cast<int>(i) + 1, 37, c.after[i].title)) << shown(s);
    }
    EXPECT_TRUE(blank_from(s, static_cast<int>(c.after.size()) + 1)) << shown(s);
    // The viewer reads the record's text where the log holds it now.
    session.press(Key::Enter);
    const Rec& under_bar = c.after[static_cast<std::size_t>(c.bar_row - 1)];
    ASSERT_TRUE(session.pump_until([&](const Emulator& screen) {
      return text_at(screen, 2, 0, under_bar.text);
    })) << shown(s);
    session.press(Key::Escape);
    ASSERT_TRUE(session.pump_until(title_list_back)) << "the notice once only\n" << shown(s);
    EXPECT_TRUE(left_with_farewell(session));
  }
}

// Written anew while the viewer shows a record: the viewer gives way to the list, which says
// so, with the bar on that record; a log emptied shows the list of a log without records.
TEST(RewrittenLog, WhileTheViewerShowsARecordTheListComesBackAndSaysSo) {
  RunDirectory dir;
  dir.write("LOG0401.LOG", log_of(kBefore));
  TerminalSession session(options_for(dir, {"LOG0401.LOG"}));
  const Emulator& s = session.screen();
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(s);
  session.press(Key::Down);
  session.press(Key::Down);
  session.press(Key::Enter);
  ASSERT_TRUE(session.pump_until([](const Emulator& screen) {
    return text_at(screen, 2, 0, "third text");
  })) << shown(s);
  change_log(
      dir,
      Case{"", Change::replaced, {{3, "Third", "third, anew"}, {4, "Fourth", "4"}}, 1, "Third"});
  session.press(Key::Down);
  ASSERT_TRUE(session.pump_until(says_reread)) << shown(s);
  EXPECT_TRUE(bar_on(s, 1, "Third")) << shown(s);
  EXPECT_TRUE(text_at(s, 2, 37, "Fourth")) << shown(s);

  change_log(dir, Case{"", Change::emptied, {}, 1, ""});
  session.press(Key::Down);
  ASSERT_TRUE(session.pump_until(says_reread)) << shown(s);
  EXPECT_TRUE(text_at(s, 1, 0, "@@ 電報 @@ }----- --/--.--h TAVRIN>>")) << shown(s);
  EXPECT_TRUE(left_with_farewell(session));
}

// One of several logs cut shorter after they were read: Return on a record of it, whose text
// the log no longer holds, shows no empty article; the list says which log changed and
// stands as the logs hold their records now.
TEST(RewrittenLog, OneOfSeveralLogsCutAfterTheyWereRead) {
  RunDirectory dir;
  const std::vector<Rec> second = {{4, "Fourth", "fourth text"}, {5, "Fifth", "fifth text"}};
  dir.write("LOG0401.LOG", log_of(kBefore));
  dir.write("LOG0402.LOG", log_of(second));
  dir.write("LOG0403.LOG", log_of({{6, "Sixth", "sixth text"}}));
  TerminalSession session(options_for(dir, {"LOG0401.LOG", "LOG0402.LOG", "LOG0403.LOG"}));
  const Emulator& s = session.screen();
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(s);
  for (int i = 0; i < 4; ++i)
    session.press(Key::Down);
  ASSERT_TRUE(bar_on(s, 5, "Fifth")) << shown(s);
  ASSERT_EQ(
      ::truncate(dir.file("LOG0402.LOG").c_str(), static_cast<off_t>(log_of({second[0]}).size())),
      0);
  session.press(Key::Enter);
  ASSERT_TRUE(session.pump_until([](const Emulator& screen) {
    return static_cast<bool>(
        text_at(screen, screen.rows() - 1, 0, " LOG0402.LOG が書き換えられたので読み直しました"));
  })) << shown(s);
  EXPECT_TRUE(text_at(s, 4, 37, "Fourth")) << shown(s);
  EXPECT_TRUE(bar_on(s, 5, "Sixth")) << "the row it stood on\n" << shown(s);
  EXPECT_TRUE(blank_from(s, 6)) << shown(s);
  EXPECT_TRUE(left_with_farewell(session));
}

}  // namespace
}  // namespace tavrin::e2e
