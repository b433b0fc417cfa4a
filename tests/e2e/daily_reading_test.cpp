// Reading day after day in the terminal: read marks kept from one run to the next and between
// runs at once, X, C, J and u, Space in the viewer on into the next unread record, thread order,
// one SIG's records, PgUp and PgDn, Ctrl-L, and MARKS=OFF giving the old screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "harness/browse_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/screen_snapshot.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"
#include "support/test_support.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

std::vector<std::string> text_of(int lines, const std::string& word) {
  std::vector<std::string> text;
  for (int i = 0; i < lines; ++i)
    text.push_back(word + " " + std::to_string(i));
  return text;
}

struct Record {
  const char* sig;
  const char* num;
  const char* time;
  const char* title;
};
// In the log's order; the SIG list names EMPTY too, which holds no record. Record 0 has two
// pages of text.
const Record kRecords[] = {
    {"PROGRAM", "  101", "10", "Pointers"},
    {"PROGRAM", "  102", "11", "Makefiles"},
    {"GAMES", "  201", "12", "Dragons"},
    {"PROGRAM", "  103", "13", "Re: Pointers"},
};

std::string reading_log() {
  return LogBuilder()
      .sig("PROGRAM")
      .record(kNarrowHeader, 101, "95/04/01", "10:00:00", "AAA0001", "Pointers",
              text_of(30, "pointers"))
      .record(kNarrowHeader, 102, "95/04/01", "11:00:00", "BBB0002", "Makefiles", {"make"})
      .sig("GAMES")
      .record(kNarrowHeader, 201, "95/04/01", "12:00:00", "CCC0003", "Dragons", {"dragons"})
      .sig("PROGRAM")
      .record(kNarrowHeader, 103, "95/04/01", "13:00:00", "DDD0004", "Re: Pointers", {"answer"})
      .sig("EMPTY")
      .bytes();
}

const char* const kSenders[] = {"AAA0001", "BBB0002", "CCC0003", "DDD0004"};

// The record's row as the old screen draws it; read, with the mark before the brace; in
// thread order under the first of its thread, its title two cells in.
std::string row_of(int record, bool read = false, bool reply = false) {
  const Record& r = kRecords[record];
  std::string title = reply ? std::string("  ") + r.title : std::string(r.title);
  std::string line = texts::title_line(r.sig, r.num, "95/04/01", r.time, kSenders[record], title);
  if (read) line[10] = '+';
  return line;
}

// The state file's line of a record.
std::string mark_line(int record) {
  const Record& r = kRecords[record];
  return std::string(r.sig) + "\t" + r.num + "\t95/04/01\t" + r.time + ":00:00\t" +
         kSenders[record] + "\n";
}

::testing::AssertionResult rows_are(const Emulator& s, const std::vector<std::string>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (auto r = text_at(s, static_cast<int>(i) + 1, 0, rows[i]); !r) {
      return r << " (row " << i + 1 << ")\n" << shown(s);
    }
  }
  return ::testing::AssertionSuccess();
}

// The bar's row: the one row of the list in a reverse colour.
int bar_row(const Emulator& s) {
  for (int row = 1; row <= 23; ++row) {
    if (s.cell(row, 40).reverse) return row;
  }
  return -1;
}

class DailyReading : public ::testing::Test {
 protected:
  DailyReading() { dir_.write("READ.LOG", reading_log()); }

  // Started, once the title list stands; ready says when, for a key-help line with a notice.
  std::unique_ptr<TerminalSession> start(
      const std::function<bool(const Emulator&)>& ready = shows_title_list) {
    auto session = std::make_unique<TerminalSession>(options_for(dir_, {"READ.LOG"}));
    EXPECT_TRUE(session->pump_until(ready)) << shown(session->screen());
    return session;
  }
  static void view_and_back(TerminalSession& session) {
    session.press(Key::Enter);
    EXPECT_TRUE(shows_viewer(session.screen())) << shown(session.screen());
    session.press(Key::Escape);
    EXPECT_TRUE(shows_title_list(session.screen())) << shown(session.screen());
  }
  static void leave(TerminalSession& session) {
    session.press(Key::Escape);
    const ExitStatus status = session.wait_exit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
  }
  std::string marks() const {
    const std::string path = dir_.marks_file("READ");
    return std::filesystem::exists(path) ? testing::read_file(path) : std::string("(none)");
  }
  static std::string help_row(const Emulator& s) { return s.row_text(24); }

  RunDirectory dir_;
};

TEST_F(DailyReading, RecordsReadStayMarkedInTheNextRunAndXCAndJWorkOnThem) {
  {
    auto session = start();
    // Never read: the old screen.
    EXPECT_TRUE(rows_are(session->screen(), {row_of(0), row_of(1), row_of(2), row_of(3)}));
    view_and_back(*session);
    EXPECT_TRUE(text_at(session->screen(), 1, 0, row_of(0, true)));
    session->press(Key::Down);
    view_and_back(*session);
    leave(*session);
  }
  const std::string file = marks();
  EXPECT_TRUE(file.starts_with("# tavrin read marks")) << file;
  EXPECT_NE(file.find("\n" + mark_line(0)), std::string::npos) << file;
  EXPECT_NE(file.find("\n" + mark_line(1)), std::string::npos) << file;
  EXPECT_EQ(file.find("GAMES"), std::string::npos) << file;

  auto session = start();
  const Emulator& s = session->screen();
  EXPECT_TRUE(rows_are(s, {row_of(0, true), row_of(1, true), row_of(2), row_of(3)}));
  EXPECT_TRUE(text_at(s, 24, 0, texts::kKeyHelp));
  session->type(U'J');
  EXPECT_EQ(bar_row(s), 3) << shown(s);
  session->type(U'X');
  EXPECT_TRUE(text_at(s, 3, 0, row_of(2, true)));
  session->type(U'J');
  EXPECT_EQ(bar_row(s), 4);
  session->type(U'X');
  session->type(U'J');
  EXPECT_EQ(bar_row(s), 4) << "no other unread record: the bar stays";
  EXPECT_TRUE(text_at(s, 24, 0, " No other record is unread.")) << help_row(s);
  session->type(U'X');
  EXPECT_TRUE(text_at(s, 4, 0, row_of(3))) << "X again: unread";

  session->type(U'C');
  EXPECT_TRUE(text_at(s, 24, 0, " Mark every record of the list read?")) << help_row(s);
  EXPECT_TRUE(attr_over(s, 24, 0, 80, attr::kCyanReverse));
  session->type(U'n');
  EXPECT_TRUE(text_at(s, 24, 0, texts::kKeyHelp));
  EXPECT_TRUE(text_at(s, 4, 0, row_of(3))) << "any key but Y is no";
  session->type(U'C');
  session->type(U'y');
  EXPECT_TRUE(rows_are(s, {row_of(0, true), row_of(1, true), row_of(2, true), row_of(3, true)}));
  leave(*session);
  for (int r = 0; r < 4; ++r)
    EXPECT_NE(marks().find("\n" + mark_line(r)), std::string::npos) << r << "\n" << marks();
}

// A mark is in the state file as soon as the screen shows it, not only once the run ends: a
// run killed right after C (or X) leaves every mark it showed.
TEST_F(DailyReading, MarksReachTheStateFileBeforeTheRunEnds) {
  struct Case {
    const char* what;
    std::vector<char32_t> keys;
    std::vector<int> read;
  };
  const Case cases[] = {
      {"C and y", {U'C', U'y'}, {0, 1, 2, 3}},
      {"X", {U'X'}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_.marks_file("READ"));
    auto session = start();
    const Emulator& s = session->screen();
    for (char32_t key : c.keys)
      session->type(key);
    std::vector<std::string> rows;
    for (int r = 0; r < 4; ++r)
      rows.push_back(row_of(r, std::find(c.read.begin(), c.read.end(), r) != c.read.end()));
    ASSERT_TRUE(session->pump_until([&](const Emulator& e) { return bool(rows_are(e, rows)); }))
        << shown(s);
    ASSERT_TRUE(session->running());
    const std::string while_running = marks();
    ASSERT_EQ(::kill(session->process().pid(), SIGKILL), 0);
    EXPECT_EQ(session->wait_exit().signal, SIGKILL);
    for (int r = 0; r < 4; ++r) {
      const bool read = std::find(c.read.begin(), c.read.end(), r) != c.read.end();
      EXPECT_EQ(while_running.find("\n" + mark_line(r)) != std::string::npos, read)
          << r << "\n"
          << while_running;
    }
    EXPECT_EQ(marks(), while_running) << "nothing more written by a run that was killed";
  }
}

// Space pages through the article, then goes on to the next unread record, over one read
// before; at the last unread record it says so and stays.
TEST_F(DailyReading, SpaceReadsThroughAnArticleIntoTheNextUnreadRecord) {
  auto session = start();
  const Emulator& s = session->screen();
  session->press(Key::Down);
  session->type(U'X');  // the bar goes on to record 2
  session->press(Key::Up);
  session->press(Key::Up);
  session->press(Key::Enter);
  ASSERT_TRUE(shows_viewer(s)) << shown(s);
  EXPECT_TRUE(text_at(s, 2, 0, "pointers 0"));
  session->type(U' ');
  EXPECT_TRUE(text_at(s, 2, 0, "pointers 22")) << shown(s);
  session->type(U' ');
  EXPECT_TRUE(text_at(s, 2, 0, "dragons")) << "record 1 was read: passed over\n" << shown(s);
  session->type(U' ');
  EXPECT_TRUE(text_at(s, 2, 0, "answer"));
  session->type(U' ');
  EXPECT_TRUE(text_at(s, 2, 0, "answer"));
  EXPECT_TRUE(text_at(s, 24, 0, " This is the last unread record.")) << help_row(s);
  session->press(Key::Escape);
  ASSERT_TRUE(shows_title_list(s));
  EXPECT_TRUE(rows_are(s, {row_of(0, true), row_of(1, true), row_of(2, true), row_of(3, true)}));
  EXPECT_EQ(bar_row(s), 4);
  leave(*session);
}

TEST_F(DailyReading, ThreadOrderKeepsTheBarAndOneSigsListGoesBackToEveryRecord) {
  auto session = start();
  const Emulator& s = session->screen();
  for (int i = 0; i < 3; ++i)
    session->press(Key::Down);
  session->type(U'T');
  EXPECT_TRUE(rows_are(s, {row_of(0), row_of(3, false, true), row_of(1), row_of(2)}));
  EXPECT_EQ(bar_row(s), 2) << "on the reply still";
  // The viewer steps through the order shown: after the reply comes record 1.
  session->press(Key::Enter);
  session->press(Key::Right);
  EXPECT_TRUE(text_at(s, 2, 0, "make")) << shown(s);
  session->press(Key::Escape);
  EXPECT_EQ(bar_row(s), 3);
  session->type(U'T');
  EXPECT_TRUE(rows_are(s, {row_of(0), row_of(1, true), row_of(2), row_of(3, true)}));
  EXPECT_EQ(bar_row(s), 2) << "on record 1 still";

  session->press(Key::Tab);
  ASSERT_TRUE(shows_sig_list(s)) << shown(s);
  session->press(Key::Down);
  session->press(Key::Down);
  session->type(U'L');
  EXPECT_TRUE(text_at(s, 24, 0, " EMPTY has no records.")) << help_row(s);
  EXPECT_TRUE(text_at(s, 3, 0, "\";EMPTY\"")) << "nothing else changes";
  EXPECT_EQ(bar_row(s), 3);
  session->press(Key::Up);
  session->press(Key::Up);
  session->type(U'L');
  ASSERT_TRUE(shows_title_list(s)) << shown(s);
  EXPECT_TRUE(text_at(s, 0, 52, "SIG:PROGRAM"));
  EXPECT_TRUE(attr_over(s, 0, 52, 11, attr::kYellowReverse));
  EXPECT_TRUE(rows_are(s, {row_of(0), row_of(1, true), row_of(3, true)}));
  EXPECT_TRUE(blank_from(s, 4));
  EXPECT_EQ(bar_row(s), 2);
  session->press(Key::Down);
  session->press(Key::Escape);
  ASSERT_TRUE(shows_title_list(s)) << shown(s);
  EXPECT_TRUE(banner_row(s, "READ.LOG"));
  EXPECT_TRUE(text_at(s, 0, 52, std::string(21, ' '))) << "the SIG's name gone";
  EXPECT_TRUE(rows_are(s, {row_of(0), row_of(1, true), row_of(2), row_of(3, true)}));
  EXPECT_EQ(bar_row(s), 4) << "on record 3 still";
  leave(*session);
}

// u takes back the last change of marks on each screen that changes them: the rows and the
// state file are as before the change while the run goes on, and the key-help line says how
// many records it put back.
TEST_F(DailyReading, UTakesBackTheLastChangeOfMarksInTheListsAndTheViewer) {
  struct Case {
    const char* what;
    std::function<void(TerminalSession&)> change;
    int records;       // whose marks the change made
    const char* text;  // the viewer's first line after u; empty: the title list
    std::vector<int> read;
    int escapes = 0;  // back to the list of every record
  };
  const Case cases[] = {
      {"X in the list", [](TerminalSession& t) { t.type(U'X'); }, 1, "", {}},
      {"C in the list",
       [](TerminalSession& t) {
         t.type(U'C');
         t.type(U'y');
       },
       4,
       "",
       {}},
      {"C in the list of one SIG",
       [](TerminalSession& t) {
         t.press(Key::Tab);
         t.type(U'L');
         t.type(U'C');
         t.type(U'y');
       },
       3,
       "",
       {},
       1},
      {"Space in the viewer on into the next record",
       [](TerminalSession& t) {
         t.press(Key::Enter);
         t.type(U' ');
         t.type(U' ');
       },
       1,
       "make",
       {0},
       1},
      {"X in the viewer: the record shown read again",
       [](TerminalSession& t) {
         t.press(Key::Enter);
         t.type(U'X');
       },
       1,
       "pointers 0",
       {0},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_.marks_file("READ"));
    auto session = start();
    const Emulator& s = session->screen();
    c.change(*session);
    session->type(U'u');
    const std::string told = " Change of marks taken back, records: " + std::to_string(c.records);
    EXPECT_TRUE(text_at(s, 24, 0, told)) << help_row(s);
    if (*c.text != '\0') {
      EXPECT_TRUE(text_at(s, 2, 0, c.text)) << "the record stays shown\n" << shown(s);
    }
    const std::string while_running = marks();
    for (int r = 0; r < 4; ++r) {
      const bool read = std::find(c.read.begin(), c.read.end(), r) != c.read.end();
      EXPECT_EQ(while_running.find("\n" + mark_line(r)) != std::string::npos, read)
          << r << "\n"
          << while_running;
    }
    for (int i = 0; i < c.escapes; ++i)
      session->press(Key::Escape);
    ASSERT_TRUE(banner_row(s, "READ.LOG")) << "the list of every record";
    std::vector<std::string> rows;
    for (int r = 0; r < 4; ++r)
      rows.push_back(row_of(r, std::find(c.read.begin(), c.read.end(), r) != c.read.end()));
    EXPECT_TRUE(rows_are(s, rows));
    leave(*session);
  }
}

// Every change of the run is taken back, the last first, and then u says none is left; a
// record read in an earlier run stays read.
TEST_F(DailyReading, UTakesBackAsManyChangesAsTheRunMade) {
  {
    auto session = start();
    session->press(Key::Down);
    view_and_back(*session);
    leave(*session);
  }
  auto session = start();
  const Emulator& s = session->screen();
  session->type(U'X');  // the bar goes on to record 1
  session->press(Key::Down);
  session->type(U'X');
  session->type(U'C');
  session->type(U'y');
  EXPECT_TRUE(rows_are(s, {row_of(0, true), row_of(1, true), row_of(2, true), row_of(3, true)}));
  session->type(U'u');
  EXPECT_TRUE(rows_are(s, {row_of(0, true), row_of(1, true), row_of(2, true), row_of(3)}));
  session->type(U'u');
  EXPECT_TRUE(rows_are(s, {row_of(0, true), row_of(1, true), row_of(2), row_of(3)}));
  session->type(U'u');
  EXPECT_TRUE(rows_are(s, {row_of(0), row_of(1, true), row_of(2), row_of(3)}));
  session->type(U'u');
  EXPECT_TRUE(text_at(s, 24, 0, " No change of marks to take back.")) << help_row(s);
  EXPECT_TRUE(rows_are(s, {row_of(0), row_of(1, true), row_of(2), row_of(3)}));
  leave(*session);
  EXPECT_EQ(marks().find("\n" + mark_line(0)), std::string::npos) << marks();
  EXPECT_NE(marks().find("\n" + mark_line(1)), std::string::npos) << marks();
}

// X marks the record under the bar and the bar goes on to the next one, in every list of
// records and in either order; on the last record, and with RESOLVE=OFF, it stays.
TEST_F(DailyReading, XMovesTheBarOnToTheNextRecord) {
  struct Case {
    const char* what;
    std::vector<std::string> config;
    bool one_sig;                   // the list of PROGRAM, from the SIG list
    std::vector<char32_t> before;   // then these keys
    int down;                       // and the bar down so many rows
    std::vector<std::string> rows;  // the list after X
    int bar;                        // the bar's row after X
  };
  const Case cases[] = {
      {"every record", {}, false, {}, 0, {row_of(0, true), row_of(1), row_of(2), row_of(3)}, 2},
      {"thread order: on to the reply",
       {},
       false,
       {U'T'},
       0,
       {row_of(0, true), row_of(3, false, true), row_of(1), row_of(2)},
       2},
      {"one SIG's list", {}, true, {}, 1, {row_of(0), row_of(1, true), row_of(3)}, 3},
      {"the last record: the bar stays",
       {},
       false,
       {},
       3,
       {row_of(0), row_of(1), row_of(2), row_of(3, true)},
       4},
      {"RESOLVE=OFF: the bar stays",
       {"RESOLVE=OFF"},
       false,
       {},
       1,
       {row_of(0), row_of(1, true), row_of(2), row_of(3)},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_.marks_file("READ"));
    dir_.write_config(c.config);
    auto session = start();
    const Emulator& s = session->screen();
    if (c.one_sig) {
      session->press(Key::Tab);
      ASSERT_TRUE(shows_sig_list(s)) << shown(s);
      session->type(U'L');
      EXPECT_TRUE(text_at(s, 0, 52, "SIG:PROGRAM")) << shown(s);
    }
    for (char32_t key : c.before)
      session->type(key);
    ASSERT_TRUE(shows_title_list(s)) << shown(s);
    for (int i = 0; i < c.down; ++i)
      session->press(Key::Down);
    session->type(U'X');
    EXPECT_TRUE(rows_are(s, c.rows));
    EXPECT_EQ(bar_row(s), c.bar) << shown(s);
    EXPECT_TRUE(text_at(s, 24, 0, " [RET]:")) << "no notice\n" << help_row(s);
    if (c.one_sig) session->press(Key::Escape);
    leave(*session);
  }
}

// In the viewer X takes the mark of the record shown off again, or puts it back, says which,
// and the viewer stays where it is.
TEST_F(DailyReading, XInTheViewerMarksTheRecordShownUnreadAgainAndStays) {
  auto session = start();
  const Emulator& s = session->screen();
  session->press(Key::Enter);
  ASSERT_TRUE(shows_viewer(s)) << shown(s);
  session->type(U' ');
  ASSERT_TRUE(text_at(s, 2, 0, "pointers 22")) << shown(s);
  session->type(U'X');
  EXPECT_TRUE(text_at(s, 24, 0, " Marked unread again.")) << help_row(s);
  EXPECT_TRUE(text_at(s, 2, 0, "pointers 22")) << "the same page\n" << shown(s);
  EXPECT_EQ(marks().find(mark_line(0)), std::string::npos) << marks();
  session->press(Key::Escape);
  ASSERT_TRUE(shows_title_list(s)) << shown(s);
  EXPECT_TRUE(rows_are(s, {row_of(0), row_of(1), row_of(2), row_of(3)}));
  EXPECT_EQ(bar_row(s), 1);

  session->press(Key::Enter);
  session->type(U'X');
  session->type(U'X');
  EXPECT_TRUE(text_at(s, 24, 0, " Marked read.")) << help_row(s);
  session->press(Key::Escape);
  EXPECT_TRUE(rows_are(s, {row_of(0, true), row_of(1), row_of(2), row_of(3)}));
  leave(*session);
  EXPECT_NE(marks().find("\n" + mark_line(0)), std::string::npos) << marks();
}

// Two runs at once, each marking its own records: every mark is kept.
TEST_F(DailyReading, TwoRunsAtOnceKeepEachOthersMarks) {
  auto first = start();
  auto second = start();
  view_and_back(*first);
  second->press(Key::Down);
  view_and_back(*second);
  first->press(Key::Down);
  first->press(Key::Down);
  view_and_back(*first);
  second->press(Key::Down);
  second->press(Key::Down);
  second->type(U'X');
  leave(*first);
  leave(*second);
  for (int r = 0; r < 4; ++r)
    EXPECT_NE(marks().find("\n" + mark_line(r)), std::string::npos) << r << "\n" << marks();
  auto third = start();
  EXPECT_TRUE(rows_are(third->screen(),
                       {row_of(0, true), row_of(1, true), row_of(2, true), row_of(3, true)}));
  leave(*third);
}

// PgDn and PgUp page as Right and Left do in the lists and the viewer; Ctrl-L draws back
// whatever another program wrote over.
class ReadingKeys : public ::testing::Test {
 protected:
  ReadingKeys() {
    // Thirty SIGs without records, so that the SIG list has pages too.
    LogBuilder log;
    for (int i = 1; i <= 30; ++i)
      log.sig("SIG" + std::to_string(i));
    log.sig("LONG");
    for (int i = 1; i <= 60; ++i) {
      log.record(kNarrowHeader, i, "95/04/01", "10:00:00", "AAA0001", "Title " + std::to_string(i),
                 text_of(i == 1 ? 50 : 1, "line"));
    }
    dir_.write("LONG.LOG", log.bytes());
  }
  // The screens after each key, from the start of a run; Return opens the viewer.
  std::vector<ScreenSnapshot> after(const std::vector<Key>& keys) {
    TerminalSession session(options_for(dir_, {"LONG.LOG"}));
    EXPECT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
    std::vector<ScreenSnapshot> shots;
    for (Key key : keys) {
      session.press(key);
      shots.push_back(snapshot(session.screen()));
    }
    return shots;
  }

  RunDirectory dir_;
};

TEST_F(ReadingKeys, PgUpAndPgDnPageAsLeftAndRight) {
  struct Case {
    const char* what;
    std::vector<Key> arrows;
    std::vector<Key> pages;
  };
  const Case cases[] = {
      {"the title list",
       {Key::Right, Key::Right, Key::Left, Key::Right},
       {Key::PageDown, Key::PageDown, Key::PageUp, Key::PageDown}},
      {"the viewer",
       {Key::Enter, Key::Right, Key::Left, Key::Left, Key::Right, Key::Right, Key::Right},
       {Key::Enter, Key::PageDown, Key::PageUp, Key::PageUp, Key::PageDown, Key::PageDown,
        Key::PageDown}},
      {"the SIG list", {Key::Tab, Key::Right, Key::Left}, {Key::Tab, Key::PageDown, Key::PageUp}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ScreenSnapshot> by_arrows = after(c.arrows);
    const std::vector<ScreenSnapshot> by_pages = after(c.pages);
    ASSERT_EQ(by_arrows.size(), by_pages.size());
    for (std::size_t i = 0; i < by_arrows.size(); ++i) {
      EXPECT_EQ(by_arrows[i].text, by_pages[i].text) << "after key " << i;
      EXPECT_EQ(by_arrows[i].cells.size(), by_pages[i].cells.size());
    }
    EXPECT_NE(by_arrows[0].text, by_arrows[1].text) << "the key did something";
  }
}

TEST_F(ReadingKeys, CtrlLDrawsBackWhatAnotherProgramWroteOver) {
  TerminalSession session(options_for(dir_, {"LONG.LOG"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();
  for (Key open : {Key::Down, Key::Enter, Key::Escape, Key::Tab}) {
    session.press(open);
    const ScreenSnapshot before = snapshot(s);
    // As if a program in the background had written over the terminal.
    session.emulator().feed("\x1b[H\x1b[2J\x1b[5;5H\x1b[7mscribbled");
    session.send_raw("\x0c");
    EXPECT_TRUE(same_screen(before, s));
  }
}

// A program that Home started left a child behind, which writes over the screen once the
// title list is back; Ctrl-L draws the list again whole.
TEST_F(ReadingKeys, CtrlLDrawsTheListBackAfterAChildWroteOverIt) {
  // The child gives up once the run directory is gone, should the test stop before go.
  dir_.write_config(
      {"USER=(until [ -e go -o ! -e LONG.LOG ];do sleep .02;done;printf '\\033[2J#XX#')&"});
  TerminalSession session(options_for(dir_, {"LONG.LOG"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();
  const ScreenSnapshot before = snapshot(s);
  session.press(Key::Home);
  ASSERT_TRUE(session.pump_until([&](const Emulator& e) { return same_screen(before, e); }))
      << shown(s);
  testing::write_file(dir_.file("go"), "");
  ASSERT_TRUE(session.pump_until([](const Emulator& e) {
    for (int row = 0; row < 25; ++row) {
      if (e.row_text(row).find("#XX#") != std::string::npos) return true;
    }
    return false;
  })) << shown(s);
  session.send_raw("\x0c");
  EXPECT_TRUE(same_screen(before, s));
  session.press(Key::Down);
  EXPECT_EQ(bar_row(s), 2) << "keys work on";
}

// With MARKS=OFF the title list stays the old screen cell for cell after a record was read,
// X, C, J and u do nothing, Space in the viewer goes to the next record, and nothing is stored.
TEST_F(DailyReading, MarksOffKeepsTheOldScreenAndStoresNothing) {
  dir_.write_config({"MARKS=OFF"});
  auto session = start();
  const Emulator& s = session->screen();
  session->press(Key::Down);
  session->type(U'X');
  session->press(Key::Up);
  const ScreenSnapshot before = snapshot(s);
  session->press(Key::Enter);
  ASSERT_TRUE(shows_viewer(s));
  session->type(U' ');
  session->type(U' ');
  EXPECT_TRUE(text_at(s, 2, 0, "make")) << "the next record, read or not\n" << shown(s);
  session->press(Key::Left);
  session->press(Key::Left);
  session->press(Key::Escape);
  EXPECT_TRUE(same_screen(before, s));
  for (char32_t key : {U'X', U'C', U'y', U'J', U'u'}) {
    session->type(key);
    EXPECT_TRUE(same_screen(before, s)) << static_cast<char>(key);
  }
  EXPECT_TRUE(rows_are(s, {row_of(0), row_of(1), row_of(2), row_of(3)}));
  leave(*session);
  EXPECT_FALSE(std::filesystem::exists(dir_.state_directory() + "/tavrin"));
}

// A state file of another program is said once on the key-help line and left as it was; the
// marks of the run are kept for the run.
TEST_F(DailyReading, AStateFileNotUnderstoodIsToldOnceAndLeftAlone) {
  std::filesystem::create_directories(dir_.state_directory() + "/tavrin");
  const std::string foreign = "[Marks]\nlast=3\n";
  testing::write_file(dir_.marks_file("READ"), foreign);
  auto session = start([](const Emulator& e) { return e.row_text(1).starts_with("PROGRAM"); });
  const Emulator& s = session->screen();
  EXPECT_TRUE(text_at(s, 24, 0, " Not read marks, left alone: READ.marks")) << help_row(s);
  view_and_back(*session);
  EXPECT_TRUE(text_at(s, 1, 0, row_of(0, true)));
  EXPECT_TRUE(text_at(s, 24, 0, texts::kKeyHelp)) << "told once";
  leave(*session);
  EXPECT_EQ(marks(), foreign);
}

// The read mark beside a SIG name that fills its ten cells, on every kind: a cell of its own
// in reverse video; the bar's row all in the bar's colour.
TEST(ReadMark, StandsApartFromTheSigNameOnEveryKindOnAndOffTheBar) {
  RunDirectory dir;
  dir.write("KINDS.LOG",
            LogBuilder()
                .sig("LONGSIGNAME")
                .record(kNarrowHeader, 1, "95/04/01", "10:00:00", "AAA0001", "Article")
                .record(kMailHeader, 2, "95/04/01", "11:00:00", "BBB0002", "Mail")
                .record(kTelegramHeader, 3, "95/04/01", "12:00:00", "CCC0003", "Telegram")
                .bytes());
  TerminalSession session(options_for(dir, {"KINDS.LOG"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();
  for (int i = 0; i < 3; ++i)
    session.type(U'X');  // the bar goes on to the next record, and stays on the last
  struct Row {
    int row;
    const char* start;
    int colour;  // the kind's row colour, as the SIG name shows it
    std::uint8_t bar;
  };
  const Row rows[] = {{1, "LONGSIGNAM+}", colour_index(attr::kCyan), attr::kGreenReverse},
                      {2, "** MAIL **+}", colour_index(attr::kMagenta), attr::kMagentaReverse},
                      {3, "@@ 電報 @@+}", colour_index(attr::kGreen), attr::kCyanReverse}};
  const auto off_bar = [&](const Row& r) {
    SCOPED_TRACE(r.start);
    EXPECT_TRUE(text_at(s, r.row, 0, r.start)) << shown(s);
    const Cell name_end = s.cell(r.row, 9);
    const Cell mark = s.cell(r.row, 10);
    EXPECT_FALSE(name_end.reverse);
    EXPECT_EQ(name_end.colour, r.colour);
    EXPECT_TRUE(mark.reverse);
    EXPECT_EQ(mark.colour, colour_index(attr::kRed));
    EXPECT_FALSE(s.cell(r.row, 11).reverse) << "the brace as it was";
  };
  const auto on_bar = [&](const Row& r) {
    SCOPED_TRACE(r.start);
    EXPECT_TRUE(attr_over(s, r.row, 0, 80, r.bar));
    EXPECT_TRUE(text_at(s, r.row, 0, r.start));
  };
  on_bar(rows[2]);
  off_bar(rows[0]);
  off_bar(rows[1]);
  session.press(Key::Up);
  on_bar(rows[1]);
  off_bar(rows[2]);
  session.press(Key::Up);
  on_bar(rows[0]);
  off_bar(rows[1]);
}

// A reply to a title of 22 kanji: "Re: " before it makes an 83-byte data line, which the host
// wrote whole and the old program cut at 80 bytes. The reply's title keeps its whole
// characters, its text begins with its own first line, and in thread order it stands under
// the article it answers.
TEST(LongTitles, AReplyWhoseTitleTheHostCutJoinsItsThreadAndKeepsItsText) {
  std::string kanji;  // 漢字 eleven times
  for (int i = 0; i < 11; ++i)
    kanji += "\x8A\xBF\x8E\x9A";
  std::string shown_kanji;  // the 18 the list shows of a reply's title two cells in
  for (int i = 0; i < 9; ++i)
    shown_kanji += "漢字";
  RunDirectory dir;
  dir.write("LONG.LOG",
            LogBuilder()
                .sig("PROGRAM")
                .record(kNarrowHeader, 1, "95/04/01", "10:00:00", "AAA0001", kanji, {"question"})
                .record(kNarrowHeader, 2, "95/04/01", "11:00:00", "BBB0002", "Other", {"other"})
                .record(kNarrowHeader, 3, "95/04/01", "12:00:00", "CCC0003", "Re: " + kanji,
                        {"the reply's own first line", "and its second"})
                .bytes());
  TerminalSession session(options_for(dir, {"LONG.LOG"}));
  const Emulator& s = session.screen();
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(s);
  EXPECT_TRUE(text_at(s, 3, 37, "Re: " + shown_kanji + "漢")) << shown(s);
  session.type(U'T');
  EXPECT_TRUE(text_at(s, 1, 37, shown_kanji)) << shown(s);
  EXPECT_TRUE(text_at(s, 2, 0, "PROGRAM    }    3 04/01.12h CCC0003    Re: " + shown_kanji))
      << "under the article it answers, two cells in\n"
      << shown(s);
  EXPECT_TRUE(text_at(s, 3, 37, "Other")) << shown(s);
  session.press(Key::Down);
  session.press(Key::Enter);
  ASSERT_TRUE(session.pump_until([](const Emulator& screen) {
    return text_at(screen, 2, 0, "the reply's own first line");
  })) << shown(s);
  EXPECT_TRUE(text_at(s, 3, 0, "and its second")) << shown(s);
  session.press(Key::Escape);
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(s);
  EXPECT_TRUE(left_with_farewell(session));
}

}  // namespace
}  // namespace tavrin::e2e
