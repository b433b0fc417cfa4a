// MOUSE=ON on the terminal: the wheel and clicks sent as the terminal sends them (SGR reports),
// and the terminal's mouse reporting on only while the program has the terminal.
#include <vterm.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/browse_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/screen_checks.hpp"
#include "harness/screen_snapshot.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

// What the terminal reports of the mouse now: VTERM_PROP_MOUSE_NONE unless the program asked.
int mouse_mode(const Emulator& screen) {
  int mode = VTERM_PROP_MOUSE_NONE;
  for (const PropertyChange& change : screen.property_changes()) {
    if (change.property == VTERM_PROP_MOUSE) mode = change.value;
  }
  return mode;
}

// The left button pressed and let go on a row of the screen (from 0), as SGR reports.
std::string click(int row) {
  const std::string at = ";20;" + std::to_string(row + 1);
  return "\x1b[<0" + at + "M\x1b[<0" + at + "m";
}
constexpr std::string_view kWheelUp = "\x1b[<64;20;5M";
constexpr std::string_view kWheelDown = "\x1b[<65;20;5M";

// Forty records of thirty lines each.
std::string many_records() {
  LogBuilder log;
  log.sig("PROGRAM");
  for (int r = 0; r < 40; ++r) {
    std::vector<std::string> text;
    for (int line = 0; line < 30; ++line)
      text.push_back("line " + std::to_string(line) + " of record " + std::to_string(r));
    log.record(kNarrowHeader, 100 + r, "95/06/01", "12:00:00", "ABC1234",
               "Title " + std::to_string(r), text);
  }
  return log.bytes();
}

class Mouse : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.dir.write("MANY.LOG", many_records());
    ASSERT_TRUE(run_.start({"MOUSE=ON"}, "MANY.LOG"));
  }
  const Emulator& screen() const { return run_.screen(); }
  bool title_on_row(int row, int record) const {
    return text_at(screen(), row, 37, "Title " + std::to_string(record) + " ");
  }

  WriterRun run_;
};

TEST_F(Mouse, TheWheelScrollsTheListAndAClickMovesTheBarOrOpensTheRecord) {
  const Emulator& s = screen();
  EXPECT_EQ(mouse_mode(s), VTERM_PROP_MOUSE_CLICK);
  run_.session->send_raw(kWheelDown);
  EXPECT_TRUE(title_on_row(1, 3)) << shown(s);
  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse)) << "the bar on the first row shown";
  run_.session->send_raw(kWheelDown);
  run_.session->send_raw(kWheelUp);
  EXPECT_TRUE(title_on_row(1, 3)) << shown(s);

  run_.session->send_raw(click(5));
  EXPECT_TRUE(attr_over(s, 5, 0, 80, attr::kGreenReverse)) << shown(s);
  EXPECT_FALSE(attr_over(s, 1, 0, 80, attr::kGreenReverse)) << "the row the bar left";
  // A click below the key-help line's row, and on the banner: nothing.
  const ScreenSnapshot list = snapshot(s);
  run_.session->send_raw(click(0));
  run_.session->send_raw(click(24));
  EXPECT_TRUE(same_screen(list, s));

  // The second click on the bar's row opens the record there.
  run_.session->send_raw(click(5));
  ASSERT_TRUE(run_.session->pump_until(viewer_back)) << shown(s);
  EXPECT_TRUE(text_at(s, 1, 37, "Title 7"));
  EXPECT_TRUE(text_at(s, 2, 0, "line 0 of record 7"));
  run_.session->send_raw(kWheelDown);
  EXPECT_TRUE(text_at(s, 2, 0, "line 3 of record 7")) << shown(s);
  run_.session->send_raw(kWheelUp);
  run_.session->send_raw(kWheelUp);
  EXPECT_TRUE(text_at(s, 2, 0, "line 0 of record 7")) << shown(s);
  // A click in the viewer does nothing.
  const ScreenSnapshot page = snapshot(s);
  run_.session->send_raw(click(10));
  EXPECT_TRUE(same_screen(page, s));

  run_.session->press(Key::Escape);
  ASSERT_TRUE(title_list_back(s));
  EXPECT_TRUE(attr_over(s, 5, 0, 80, attr::kGreenReverse));
  EXPECT_TRUE(run_.leave());
  EXPECT_EQ(mouse_mode(s), VTERM_PROP_MOUSE_NONE) << "off once the run ends";
}

TEST_F(Mouse, AChildProgramHasTheTerminalWithoutMouseReports) {
  run_.session->press(Key::Escape);
  ASSERT_TRUE(run_.session->wait_exit().exited);
  run_.stand_ins.add("hold", kWaitForRelease);
  ASSERT_TRUE(run_.start({"MOUSE=ON", "USER=hold"}, "MANY.LOG"));
  const Emulator& s = screen();
  ASSERT_EQ(mouse_mode(s), VTERM_PROP_MOUSE_CLICK);
  run_.session->press(Key::Home);
  ASSERT_TRUE(run_.stand_ins.wait_runs("hold", 1));
  EXPECT_TRUE(run_.session->pump_until(
      [](const Emulator& e) { return mouse_mode(e) == VTERM_PROP_MOUSE_NONE; }));
  run_.stand_ins.release("hold");
  ASSERT_TRUE(run_.session->pump_until(title_list_back)) << shown(s);
  EXPECT_EQ(mouse_mode(s), VTERM_PROP_MOUSE_CLICK) << "on again once the terminal is back";
  run_.session->send_raw(kWheelDown);
  EXPECT_TRUE(title_on_row(1, 3)) << shown(s);
  EXPECT_TRUE(run_.leave());
  EXPECT_EQ(mouse_mode(s), VTERM_PROP_MOUSE_NONE);
}

// A topic, a mail and a reply to the topic: in thread order the reply comes second, where
// the log has the mail.
std::string thread_and_mail() {
  return LogBuilder()
      .sig("PROGRAM")
      .record(kNarrowHeader, 101, "95/06/01", "12:00:00", "AAA0001", "Topic", {"topic"})
      .record(kMailHeader, 7, "95/06/01", "13:00:00", "BBB0002", "A mail", {"mail"})
      .sig("PROGRAM")
      .record(kNarrowHeader, 102, "95/06/01", "14:00:00", "CCC0003", "Re: Topic", {"reply"})
      .sig("GAMES")
      .record(kNarrowHeader, 201, "95/06/01", "15:00:00", "DDD0004", "Dragons", {"dragons"})
      .bytes();
}

TEST(MouseClick, InThreadOrderTheRowTheBarLeftKeepsItsOwnRecordsColours) {
  WriterRun run;
  run.dir.write("MIX.LOG", thread_and_mail());
  ASSERT_TRUE(run.start({"MOUSE=ON"}, "MIX.LOG"));
  const Emulator& s = run.screen();
  run.session->type(U'T');
  run.session->press(Key::Down);
  ASSERT_TRUE(text_at(s, 2, 37, "  Re: Topic")) << shown(s);
  ASSERT_TRUE(text_at(s, 3, 37, "A mail")) << shown(s);
  run.session->send_raw(click(3));
  EXPECT_TRUE(attr_over(s, 3, 0, 80, attr::kMagentaReverse)) << "the bar on the mail";
  // The reply's row: a SIG article's colours, not the mail's that the log has second.
  EXPECT_TRUE(attr_over(s, 2, 0, 10, attr::kCyan));
  EXPECT_TRUE(attr_over(s, 2, 37, 42, attr::kWhite));
  run.session->send_raw(click(1));
  EXPECT_TRUE(attr_over(s, 3, 0, 10, attr::kMagenta)) << "the mail's row, in its own colour";
  EXPECT_TRUE(run.leave());
}

TEST(MouseClick, ADoubleClickInTheSigListOpensTheSigsListAndStartsNoEditor) {
  WriterRun run;
  run.dir.write("MIX.LOG", thread_and_mail());
  ASSERT_TRUE(run.start({"MOUSE=ON"}, "MIX.LOG"));
  const Emulator& s = run.screen();
  run.session->press(Key::Tab);
  ASSERT_TRUE(shows_sig_list(s)) << shown(s);
  // The second SIG header line names PROGRAM again: GAMES stands second.
  run.session->send_raw(click(2));
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kGreenReverse)) << shown(s);
  run.session->send_raw(click(2));
  ASSERT_TRUE(run.session->pump_until(shows_title_list)) << shown(s);
  EXPECT_TRUE(text_at(s, 0, 52, "SIG:GAMES")) << shown(s);
  EXPECT_TRUE(text_at(s, 1, 37, "Dragons"));
  EXPECT_TRUE(run.stand_ins.runs(kEditorStandIn).empty()) << "no new-topic script";
  EXPECT_EQ(run.read("MIX.UP"), "(no file)");

  // Return on the keyboard still writes the new topic.
  run.session->press(Key::Tab);
  ASSERT_TRUE(shows_sig_list(s)) << shown(s);
  EXPECT_TRUE(run.child_and_back([&] { run.session->press(Key::Enter); }, kEditorStandIn, 1,
                                 shows_sig_list));
  EXPECT_NE(run.read("MIX.UP").find(";PROGRAM"), std::string::npos) << run.read("MIX.UP");
  run.session->press(Key::Escape);
  ASSERT_TRUE(run.session->pump_until(shows_title_list));
  run.session->press(Key::Escape);
  EXPECT_TRUE(run.leave());
}

}  // namespace
}  // namespace tavrin::e2e
