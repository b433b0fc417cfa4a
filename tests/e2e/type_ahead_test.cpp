// Keys that arrive bunched, as over a slow link: the keys that move are acted on in order and
// the screen goes out once they are all read; after a key that does more, what was typed
// after it is thrown away.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "harness/browse_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

std::string title_of(int record) {
  char text[32];
  std::snprintf(text, sizeof text, "Title %03d", record);
  return text;
}

std::string long_log(int records) {
  LogBuilder log;
  log.sig("PROGRAM");
  for (int i = 0; i < records; ++i) {
    std::vector<std::string> text;
    for (int line = 0; line < 60; ++line)
      text.push_back("line " + std::to_string(line) + " of record " + std::to_string(i));
    log.record(kNarrowHeader, 100 + i, "95/05/01", "09:00:00", "ABC1234", title_of(i), text);
  }
  return log.bytes();
}

std::string times(int n, const std::string& bytes) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += bytes;
  return out;
}

const std::string kDown = "\x1b[B";
const std::string kUp = "\x1b[A";
const std::string kPageDown = "\x1b[6~";

struct Burst {
  const char* name;
  std::string bytes;  // written to the terminal at once
  int top;            // record on row 1 afterwards
  int bar_row;        // screen row of the bar afterwards
};

std::ostream& operator<<(std::ostream& out, const Burst& b) {
  return out << b.name;
}

class TypedAhead : public ::testing::TestWithParam<Burst> {};

TEST_P(TypedAhead, MovesAsEveryKeySays) {
  const Burst& b = GetParam();
  RunDirectory dir;
  dir.write("LONG.LOG", long_log(60));
  TerminalSession session(options_for(dir, {"LONG.LOG"}));
  const Emulator& s = session.screen();
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(s);
  session.send_raw(b.bytes);
  for (int row = 1; row <= 23; ++row) {
    const int record = b.top + row - 1;
    EXPECT_TRUE(text_at(s, row, 0,
                        texts::title_line("PROGRAM", std::to_string(100 + record), "95/05/01", "09",
                                          "ABC1234", title_of(record))))
        << "row " << row << "\n"
        << shown(s);
    if (row == b.bar_row) {
      EXPECT_TRUE(attr_over(s, row, 0, 80, attr::kGreenReverse)) << "the bar";
    }
  }
  EXPECT_TRUE(text_at(s, 24, 0, texts::kKeyHelp));
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, TypedAhead,
    ::testing::Values(Burst{"three_downs", times(3, kDown), 0, 4},
                      Burst{"twenty_downs", times(20, kDown), 0, 21},
                      Burst{"past_the_foot_of_the_page", times(25, kDown), 3, 23},
                      Burst{"down_and_up", times(5, kDown) + times(2, kUp), 0, 4},
                      Burst{"page_and_up", kPageDown + kUp, 22, 1},
                      // T orders the list again and takes what was typed after it.
                      Burst{"thrown_away_after_another_key", "T" + times(5, kDown), 0, 1}),
    [](const ::testing::TestParamInfo<Burst>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(TypedAhead, DownsThenReturnOpenTheRecordTheyReach) {
  RunDirectory dir;
  dir.write("LONG.LOG", long_log(60));
  TerminalSession session(options_for(dir, {"LONG.LOG"}));
  const Emulator& s = session.screen();
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(s);
  session.send_raw(times(2, kDown) + "\r" + times(3, kDown));
  ASSERT_TRUE(session.pump_until(shows_viewer)) << shown(s);
  // The DOWNs typed after Return are the viewer's: three lines on, then three more.
  EXPECT_TRUE(text_at(s, 2, 0, "line 3 of record 2")) << shown(s);
  session.send_raw(times(3, kDown));
  EXPECT_TRUE(text_at(s, 2, 0, "line 6 of record 2")) << shown(s);
}

// A burst of twenty DOWNs is drawn once: it costs no more than a few single DOWNs.
TEST(TypedAhead, ABurstGoesOutAsOneFrame) {
  RunDirectory dir;
  dir.write("LONG.LOG", long_log(60));
  TerminalSession session(options_for(dir, {"LONG.LOG"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  std::size_t before = session.output().size();
  session.send_raw(kDown);
  const std::size_t one = session.output().size() - before;
  before = session.output().size();
  session.send_raw(times(20, kDown));
  const std::size_t burst = session.output().size() - before;
  EXPECT_TRUE(attr_over(session.screen(), 22, 0, 80, attr::kGreenReverse));
  EXPECT_GT(one, 0u);
  EXPECT_LE(burst, 3 * one) << "one DOWN " << one << " bytes, twenty at once " << burst;
}

// D held down, or pressed twice over a slow link, writes its request once: the keys typed
// after it are thrown away, those before it moved the bar to the record it is for.
TEST(TypedAhead, AKeyThatWritesARequestThrowsAwayWhatWasTypedAfterIt) {
  WriterRun run;
  ASSERT_TRUE(run.start({}));
  const Emulator& s = run.screen();
  run.session->send_raw(kDown + "DD" + kDown);
  ASSERT_TRUE(run.session->pump_until([&](const Emulator& e) {
    // The notice that the request was written has come and gone.
    return run.session->output().find("書き出しました") != std::string::npos &&
           e.dump().find("書き出しました") == std::string::npos &&
           attr_over(e, 2, 0, 80, attr::kMagentaReverse);
  })) << shown(s);
  // Read after whatever the keys typed before it did.
  run.session->press(Emulator::Key::Up);
  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse)) << shown(s);
  EXPECT_EQ(run.read("BBS.EX"), dos_lines({"DL\t** MAIL **    45,Meeting.lzh"}));
  EXPECT_TRUE(run.leave());
}

}  // namespace
}  // namespace tavrin::e2e
