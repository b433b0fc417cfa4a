// Three logs on one command line, two of one base name and one of another, the third
// repeating a record of the first: one title list, each record listed once; the banner naming
// the log of the record under the bar; every screen and writer on a record of the second log
// working with that log (its text, its lines for the editor, its ID and request files, its read
// marks); every record of a long log, and the notice and the banner of a log cut by
// MAX_RECORDS=.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/browse_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/prompt_checks.hpp"
#include "harness/request_checks.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/screen_snapshot.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;
using Lines = std::vector<std::string>;

// Scripts carry the time they were written, so expected texts hold this mark where `marked()` puts
// the same mark in place of the real stamp.
const std::string kStamp(kStampMark);
const std::string kSeparator(79, '-');
// The order counts: `kRows` follows it, and record 121, found in both the first and the last log,
// is listed under the first. The first and last share the base name BBS, the middle one has NET.
const Lines kLogs = {"BBS0301.LOG", "NET0302.LOG", "BBS0303.LOG"};

// The second log's article stands on row 3, its data line on line 6 of its log.
constexpr int kSecondLogsArticle = 2;
// The three plain lines that `write_logs` puts before the SIG are part of this count, so adding or
// removing one there changes the number the editor must be given.
constexpr int kSecondLogsLine = 6;

// Must run before the program starts. Six records go in and five rows come out, as record 121
// stands in two logs with the same header fields and text.
void write_logs(const RunDirectory& dir) {
  dir.write("BBS0301.LOG", LogBuilder()
                               .sig("PROGRAM")
                               .record(kNarrowHeader, 121, "99/03/01", "21:00:00", "ABC1234",
                                       "Day one", {"Text of day one."})
                               .record(kMailHeader, 45, "99/03/01", "08:00:00", "XYZ9876",
                                       "Meeting", {"Mail of day one."})
                               .bytes());
  // Lines before its records: a record read from the wrong log would show other bytes, and
  // the editor would be told another line.
  dir.write("NET0302.LOG", LogBuilder()
                               .line("connected")
                               .line("welcome")
                               .line("menu")
                               .sig("GAMES")
                               .record(kNarrowHeader, 301, "99/03/02", "22:00:00", "ABC1234",
                                       "Dragons", {"Text of day two.", "More of day two."})
                               .record(kMailHeader, 46, "99/03/02", "09:00:00", "XYZ9876",
                                       "Second mail", {"Mail of day two."})
                               .bytes());
  dir.write("BBS0303.LOG", LogBuilder()
                               .sig("PROGRAM")
                               .record(kNarrowHeader, 121, "99/03/01", "21:00:00", "ABC1234",
                                       "Day one", {"Text of day one."})
                               .record(kNarrowHeader, 122, "99/03/03", "21:30:00", "ABC1234",
                                       "Day three", {"Text of day three."})
                               .bytes());
  // One ID has a different handle in each file, so a lookup through the wrong base name shows TARO
  // for JIRO or the reverse. XYZ9876 is in neither and is expected as the bare ID.
  dir.write("BBS.ID", dos_lines({"ABC1234 TARO"}));
  dir.write("NET.ID", dos_lines({"ABC1234 JIRO"}));
}

// Index 0 is screen row 1. `kRowLogs` runs parallel to this array, so a row added here needs its
// log there. The handle in the sender column shows which ID file was used.
const std::string kRows[] = {
    texts::title_line("PROGRAM", "  121", "99/03/01", "21", "TARO", "Day one"),
    texts::title_line("** MAIL **", "   45", "99/03/01", "08", "XYZ9876", "Meeting"),
    texts::title_line("GAMES", "  301", "99/03/02", "22", "JIRO", "Dragons"),
    texts::title_line("** MAIL **", "   46", "99/03/02", "09", "XYZ9876", "Second mail"),
    texts::title_line("PROGRAM", "  122", "99/03/03", "21", "TARO", "Day three"),
};
// The log of each row.
const char* const kRowLogs[] = {"BBS0301.LOG", "BBS0301.LOG", "NET0302.LOG", "NET0302.LOG",
                                "BBS0303.LOG"};

class SeveralLogs : public ::testing::Test {
 protected:
  ::testing::AssertionResult start(const Lines& config = {}) {
    write_logs(run_.dir);
    run_.stand_ins.add("nano");
    return run_.start_logs(config, kLogs);
  }
  // The logs are given on the command line by bare name, but the editor is expected to receive
  // them with the full path of the run directory.
  std::string log_path(std::string_view name) const {
    return run_.dir.path() + "/" + std::string(name);
  }
  // The stamp's time is not known beforehand, so the range runs from the start of the program to
  // this call. TARO is the handle the writer tests configure.
  std::string marked(std::string_view bytes) const {
    return with_stamps_marked(bytes, "TARO", run_.started, std::time(nullptr));
  }

  WriterRun run_;
};

TEST_F(SeveralLogs, OneListEachRecordOnceAndTheBannerNamesTheLogUnderTheBar) {
  ASSERT_TRUE(start());
  for (int row = 0; row < 5; ++row)
    EXPECT_TRUE(text_at(run_.screen(), row + 1, 0, kRows[row])) << row << "\n"
                                                                << shown(run_.screen());
  EXPECT_TRUE(blank_from(run_.screen(), 6)) << "the third log's repeat of the first's article";
  EXPECT_TRUE(banner_row(run_.screen(), "BBS0301.LOG"));
  // Starts at 1 because the bar already stands on the first row, whose banner was checked above.
  for (int row = 1; row < 5; ++row) {
    run_.session->press(Key::Down);
    EXPECT_TRUE(banner_row(run_.screen(), kRowLogs[row])) << row;
  }
  // From index 4 two steps up give index 2, so the banner has to change back when the bar moves up
  // into another log.
  run_.session->press(Key::Up);
  run_.session->press(Key::Up);
  EXPECT_TRUE(banner_row(run_.screen(), "NET0302.LOG"));
  EXPECT_TRUE(run_.leave());
}

TEST_F(SeveralLogs, TheViewerReadsEachRecordFromItsOwnLog) {
  ASSERT_TRUE(start());
  run_.session->press(Key::Down);
  run_.session->press(Key::Down);
  run_.session->press(Key::Enter);
  ASSERT_TRUE(viewer_back(run_.screen())) << shown(run_.screen());
  struct Shown {
    int row;
    Lines text;
  };
  // `row` is an index into `kRows` and `kRowLogs`. The three records follow one another in the
  // list, and the step from 3 to 4 crosses from the second log into the third.
  const Shown shown_in_turn[] = {{2, {"Text of day two.", "More of day two."}},
                                 {3, {"Mail of day two."}},
                                 {4, {"Text of day three."}}};
  for (const Shown& record : shown_in_turn) {
    SCOPED_TRACE(record.row);
    EXPECT_TRUE(viewer_title(run_.screen(), kRows[record.row]));
    EXPECT_TRUE(banner_row(run_.screen(), kRowLogs[record.row]));
    for (std::size_t line = 0; line < record.text.size(); ++line)
      EXPECT_TRUE(text_at(run_.screen(), 2 + static_cast<int>(line), 0, record.text[line]));
    // Catches text left over from the record before: Dragons fills rows 2 and 3, the mail after it
    // only row 2, so row 3 has to be blank again.
    EXPECT_TRUE(blank_from(run_.screen(), 2 + static_cast<int>(record.text.size())));
    // On the last record there is nothing further to go to, and the viewer must stay open: had
    // this key closed it, the Enter below would open a record instead of returning to the list.
    run_.session->press(Key::Right);
  }
  run_.session->press(Key::Enter);
  ASSERT_TRUE(title_list_back(run_.screen()));
  EXPECT_TRUE(banner_row(run_.screen(), "BBS0303.LOG"));
  EXPECT_TRUE(run_.leave());
}

// Adds the four closing lines that the scripts here have in common. They go at the end, so line
// offsets counted from the head stay valid.
Lines with_tail(Lines head) {
  head.insert(head.end(), {kStamp, "^", "Y", ";"});
  return head;
}

// One session runs all the writers in turn with the bar left on the same article. NET.UP and
// NET.EX therefore grow from step to step, and each check expects the earlier entries still in
// front of the new one.
TEST_F(SeveralLogs, TheWritersOnARecordOfTheSecondLogUseItsLogAndItsBaseNamesFiles) {
  ASSERT_TRUE(start({"HANDLE TARO", "EDITOR nano", "L_OPT. +", "RES_OPEN=LOG"}));
  for (int row = 0; row < kSecondLogsArticle; ++row)
    run_.session->press(Key::Down);
  const std::string second_log = log_path("NET0302.LOG");

  // R: the quote from the second log, the log beside the script at the article's line.
  ASSERT_TRUE(run_.child_and_back([&] { run_.session->type(U'R'); }, "nano", 1, title_list_back));
  std::string scripts = dos_lines(with_tail({";GAMES", "W", "Re:Dragons", "", "", ""}));
  EXPECT_EQ(marked(run_.read("NET.UP")), scripts);
  StandInRun editor = run_.stand_ins.runs("nano").back();
  EXPECT_EQ(editor.arguments,
            (Lines{"+4", "NET.UP", "+" + std::to_string(kSecondLogsLine), second_log}));
  // `files` has the same index as `arguments`: entry 3 is what the editor found in the log it was
  // handed.
  EXPECT_EQ(editor.files[3], run_.read("NET0302.LOG"));
  EXPECT_EQ(
      testing::read_file(run_.dir.work_file("@TAVRIN@.TMP")),
      dos_lines(
          {kSeparator, "SIG:[ GAMES                    ]   NUM:  301  DATE:99/03/02  TIME:22:00:00",
           "ID:ABC1234   TITLE:Dragons", kSeparator, "Text of day two.", "More of day two."}));

  // M and E: a mail to the sender and a new topic in the SIG, the editor shown the log there.
  struct Message {
    char32_t key;
    Lines script;
    // Lines from the message's first line to the one the editor opens at, here the "[    ]" line:
    // index 5 in the mail, index 2 in the new topic.
    int offset;
  };
  // The mail is addressed to the ID ABC1234, not to the handle JIRO that the title list shows for
  // it.
  const Message messages[] = {
      {U'M', with_tail({"M", "W", "ABC1234", "Y", "N", "[    ]", "", "", ""}), 5},
      {U'E', with_tail({";GAMES", "W", "[    ]", "", "", ""}), 2},
  };
  std::size_t runs = 1;
  for (const Message& message : messages) {
    const int first_line = static_cast<int>(std::count(scripts.begin(), scripts.end(), '\n')) + 1;
    ASSERT_TRUE(run_.child_and_back([&] { run_.session->type(message.key); }, "nano", ++runs,
                                    title_list_back));
    scripts += dos_lines(message.script);
    EXPECT_EQ(marked(run_.read("NET.UP")), scripts);
    EXPECT_EQ(run_.stand_ins.runs("nano").back().arguments,
              (Lines{"+" + std::to_string(first_line + message.offset), "NET.UP",
                     "+" + std::to_string(kSecondLogsLine), second_log}));
  }

  // D and B: the second log's transfer request list.
  EXPECT_TRUE(run_.key_leaving_the_screen(U'D'));
  EXPECT_EQ(run_.read("NET.EX"), dos_lines({"DL\tGAMES   301,Dragons.lzh"}));
  run_.session->type(U'B');
  type_text(*run_.session, "A.LZH");
  run_.session->press(Key::Enter);
  ASSERT_TRUE(run_.session->pump_until(title_list_back)) << shown(run_.screen());
  // The second request is added below the first, so the list must not be written anew for each
  // key.
  EXPECT_EQ(run_.read("NET.EX"), dos_lines({"DL\tGAMES   301,Dragons.lzh", "BM\tABC1234 A.LZH"}));

  // I: the decoder given the text of the second log's article.
  ASSERT_TRUE(run_.child_and_back([&] { run_.session->type(U'I'); }, "ish", 1, title_list_back));
  // Only the article's lines, without the separators and header that the quote file for the reply
  // has.
  EXPECT_EQ(run_.stand_ins.runs("ish").back().files[0],
            dos_lines({"Text of day two.", "More of day two."}));

  // The first log's base name must have got nothing: a writer that took the first log on the
  // command line instead of the one under the bar would leave one of these files.
  EXPECT_FALSE(run_.dir.exists("BBS.UP"));
  EXPECT_FALSE(run_.dir.exists("BBS.EX"));
  EXPECT_TRUE(banner_row(run_.screen(), "NET0302.LOG"));
  EXPECT_TRUE(run_.leave());
}

TEST_F(SeveralLogs, EachRecordReadIsMarkedInTheStateFileOfItsOwnLogsBaseName) {
  ASSERT_TRUE(start());
  // The first log's article, then the second's, two rows down.
  for (int row : {0, 2}) {
    // Leaving the viewer puts the bar back on the first article, so two steps down reach index 2.
    if (row == 2) {
      run_.session->press(Key::Down);
      run_.session->press(Key::Down);
    }
    run_.session->press(Key::Enter);
    ASSERT_TRUE(viewer_back(run_.screen())) << shown(run_.screen());
    EXPECT_TRUE(viewer_title(run_.screen(), kRows[row]));
    run_.session->press(Key::Enter);
    ASSERT_TRUE(title_list_back(run_.screen()));
  }
  EXPECT_TRUE(run_.leave());
  // Read after the program has ended, so marks written as late as its exit are included.
  const std::string bbs = testing::read_file(run_.dir.marks_file("BBS"));
  const std::string net = testing::read_file(run_.dir.marks_file("NET"));
  // A mark is the SIG, the number padded to five columns, date, full time and sender ID, with tabs
  // between them. Each is looked for in both files, so a mark written to the wrong one, or to
  // both, fails.
  const std::string day_one = "PROGRAM\t  121\t99/03/01\t21:00:00\tABC1234\n";
  const std::string day_two = "GAMES\t  301\t99/03/02\t22:00:00\tABC1234\n";
  EXPECT_NE(bbs.find(day_one), std::string::npos) << bbs;
  EXPECT_EQ(bbs.find(day_two), std::string::npos) << bbs;
  EXPECT_NE(net.find(day_two), std::string::npos) << net;
  EXPECT_EQ(net.find(day_one), std::string::npos) << net;
}

// The marks of every base name are read before the list is first shown: a state file not
// understood is told at once, whichever log's it is (here the second's, after one the first
// base name's logs share).
TEST_F(SeveralLogs, TheStateFileOfALaterLogsBaseNameIsReadBeforeTheListIsShown) {
  std::filesystem::create_directories(run_.dir.state_directory() + "/tavrin");
  const std::string foreign = "[Marks]\nlast=3\n";
  testing::write_file(run_.dir.marks_file("NET"), foreign);
  write_logs(run_.dir);
  const std::string notice = " Not read marks, left alone: NET.marks";
  ASSERT_TRUE(run_.start_logs({}, kLogs, [&](const Emulator& s) {
    return s.row_text(1).starts_with("PROGRAM") && text_at(s, 24, 0, notice);
  }));
  EXPECT_TRUE(run_.leave());
  EXPECT_EQ(testing::read_file(run_.dir.marks_file("NET")), foreign);
}

TEST_F(SeveralLogs, TheSigListHoldsEveryLogsSigsEachWithItsLogsFiles) {
  ASSERT_TRUE(start({"HANDLE TARO", "EDITOR nano", "L_OPT. +"}));
  run_.session->press(Key::Tab);
  ASSERT_TRUE(sig_list_back(run_.screen())) << shown(run_.screen());
  EXPECT_TRUE(text_at(run_.screen(), 1, 0, "\";PROGRAM\""));
  EXPECT_TRUE(text_at(run_.screen(), 2, 0, "\";GAMES\""));
  EXPECT_TRUE(blank_from(run_.screen(), 3)) << "the third log's PROGRAM is listed once";
  EXPECT_TRUE(banner_row(run_.screen(), "BBS0301.LOG"));

  run_.session->press(Key::Down);
  EXPECT_TRUE(banner_row(run_.screen(), "NET0302.LOG"));
  ASSERT_TRUE(run_.child_and_back([&] { run_.session->type(U'E'); }, "nano", 1, sig_list_back));
  EXPECT_EQ(marked(run_.read("NET.UP")),
            dos_lines(with_tail({";GAMES", "W", "[    ]", "", "", ""})));
  EXPECT_EQ(run_.stand_ins.runs("nano").back().arguments,
            (Lines{"+3", "NET.UP", "+1", log_path("NET0302.LOG")}));
  run_.session->type(U'/');
  ASSERT_TRUE(run_.dir.exists("NET0000.dmy"));
  // The file holds the SIGs log by log, the third log's PROGRAM included, while the screen shows
  // that SIG once. Its name comes from the base name of the log under the bar.
  EXPECT_EQ(run_.read("NET0000.dmy"), dos_lines({"\";PROGRAM\"", "\";GAMES\"", "\";PROGRAM\""}));

  run_.session->press(Key::Up);
  EXPECT_TRUE(banner_row(run_.screen(), "BBS0301.LOG"));
  // The run count goes on from the first E although the script is another file. BBS.UP starts
  // empty, so the line is +3 again.
  ASSERT_TRUE(run_.child_and_back([&] { run_.session->type(U'E'); }, "nano", 2, sig_list_back));
  EXPECT_EQ(marked(run_.read("BBS.UP")),
            dos_lines(with_tail({";PROGRAM", "W", "[    ]", "", "", ""})));
  EXPECT_EQ(run_.stand_ins.runs("nano").back().arguments,
            (Lines{"+3", "BBS.UP", "+1", log_path("BBS0301.LOG")}));
  run_.session->press(Key::Escape);
  ASSERT_TRUE(title_list_back(run_.screen()));
  EXPECT_TRUE(run_.leave());
}

// A log of n articles of one SIG.
std::string log_of(int articles) {
  // Logs made here begin alike: article 1 of a short log equals article 1 of a long one. Given
  // together, the logs repeat each other's records, and the list still starts with "Article 1".
  LogBuilder log;
  log.sig("PROGRAM");
  for (int n = 1; n <= articles; ++n) {
    log.record(kNarrowHeader, n, "99/03/01", "21:00:00", "ABC1234", "Article " + std::to_string(n),
               {"text"});
  }
  return log.bytes();
}

// The notice on the key-help line: " NAME: 300 件で打ち切りました", blanks to the row's end.
bool shows_cut_notice(const Emulator& screen, const std::string& text) {
  // The blanks are counted in screen cells, not bytes, with two cells for a Japanese character.
  // "BIG0315.LOG: 300 件で打ち切りました" takes 35, so 80 - 1 - 35 = 44 blanks follow. The text may take at
  // most 79 cells, or the count falls below zero.
  return static_cast<bool>(text_at(screen, screen.rows() - 1, 0,
                                   " " + text + std::string(80 - 1 - old_screen_cells(text), ' ')));
}

// The banner's end while a log is cut: "300件まで" in yellow reverse after the title.
bool banner_says_cut(const Emulator& screen) {
  return text_at(
             screen, 0, 52,
             "300件まで" + std::string(73 - 52 - 9, ' ') + std::string(texts::kBannerHelpKey)) &&
         attr_over(screen, 0, 52, 9, attr::kYellowReverse);
}

TEST(CutLogs, MaxRecordsCutsALogAndTheListSaysSoForAsLongAsItIsShown) {
  struct Case {
    const char* name;
    Lines logs;
    const char* notice;  // none: the key-help line at once, and the banner as ever
  };
  const Case cases[] = {
      {"one log", {"BIG0315.LOG"}, "BIG0315.LOG: 300 件で打ち切りました"},
      {"among others", {"SMALL.LOG", "BIG0315.LOG"}, "BIG0315.LOG: 300 件で打ち切りました"},
      {"two of them",
       {"SMALL.LOG", "BIG0315.LOG", "BIG0316.LOG"},
       "BIG0315.LOG など 2 個のログ: 300 件で打ち切りました"},
      {"exactly 300", {"FULL.LOG"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunDirectory dir;
    dir.write_config({"MAX_RECORDS=300"});
    dir.write("SMALL.LOG", log_of(2));
    dir.write("BIG0315.LOG", log_of(301));
    dir.write("BIG0316.LOG", log_of(305));
    dir.write("FULL.LOG", log_of(300));
    TerminalSession session(options_for(dir, c.logs));
    if (c.notice == nullptr) {
      ASSERT_TRUE(session.pump_until(title_list_back)) << shown(session.screen());
      EXPECT_TRUE(banner_row(session.screen(), "FULL.LOG"));
    } else {
      ASSERT_TRUE(session.pump_until([&](const Emulator& screen) {
        return shows_cut_notice(screen, c.notice);
      })) << shown(session.screen());
      EXPECT_TRUE(
          text_at(session.screen(), 1, 0,
                  texts::title_line("PROGRAM", "    1", "99/03/01", "21", "ABC1234", "Article 1")))
          << "the list stands under it";
      EXPECT_TRUE(banner_says_cut(session.screen()));
      // The key-help line's notice until the next key; the banner's for as long as the list
      // stands, over a page turned and after the viewer.
      session.press(Key::Down);
      EXPECT_TRUE(title_list_back(session.screen())) << shown(session.screen());
      session.press(Key::Right);
      EXPECT_TRUE(banner_says_cut(session.screen())) << shown(session.screen());
      session.press(Key::Enter);
      session.press(Key::Escape);
      ASSERT_TRUE(session.pump_until(title_list_back)) << shown(session.screen());
      EXPECT_TRUE(banner_says_cut(session.screen())) << shown(session.screen());
    }
    EXPECT_TRUE(left_with_farewell(session));
  }
}

// Without MAX_RECORDS= a log of far more records than a list of old held shows every one of
// them, and says nothing.
TEST(CutLogs, EveryRecordOfALongLogIsListed) {
  RunDirectory dir;
  dir.write("BIG0316.LOG", log_of(1000));
  TerminalSession session(options_for(dir, {"BIG0316.LOG"}));
  ASSERT_TRUE(session.pump_until(title_list_back)) << shown(session.screen());
  EXPECT_TRUE(banner_row(session.screen(), "BIG0316.LOG"));
  const std::string last =
      texts::title_line("PROGRAM", " 1000", "99/03/01", "21", "ABC1234", "Article 1000");
  const auto shows_last = [&](const Emulator& screen) {
    for (int row = 1; row < screen.rows() - 1; ++row) {
      if (text_at(screen, row, 0, last)) return true;
    }
    return false;
  };
  for (int page = 0; page < 60 && !shows_last(session.screen()); ++page)
    session.press(Key::Right);
  EXPECT_TRUE(shows_last(session.screen())) << shown(session.screen());
  EXPECT_TRUE(left_with_farewell(session));
}

}  // namespace
}  // namespace tavrin::e2e
