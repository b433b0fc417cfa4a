// HOME/CLR and SHIFT+HOME/CLR run the USER= and USER2= command lines through /bin/sh: the
// command gets a cleared screen with its output from row 2, the user's terminal modes and
// colours and the cursor shown; afterwards the title list is drawn again whole.
#include <gtest/gtest.h>

#include <ostream>

#include "harness/log_builder.hpp"
#include "harness/request_checks.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/screen_snapshot.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

// Prints two lines, notes that it ran, and waits for the test's mark before it ends; short
// enough for the 80 bytes that a configuration line holds.
std::string command(const std::string& word) {
  return "echo " + word + " first;echo " + word + " second;:>" + word +
         ".ran;until [ -e go ];do sleep .02;done";
}

struct UserCommand {
  const char* name;
  bool shift;
  std::string word;  // printed by the command that the key runs
};

class UserCommands : public ::testing::TestWithParam<UserCommand> {};

TEST_P(UserCommands, TheCommandsOutputBeginsOnRow2OnTheUsersTerminal) {
  const UserCommand& c = GetParam();
  WriterRun run;
  ASSERT_TRUE(run.start({"USER=" + command("one"), "USER2=" + command("two")}));
  run.session->press(Key::Down);
  const ScreenSnapshot before = snapshot(run.screen());

  run.session->press(Key::Home, c.shift);
  const Emulator& s = run.screen();
  ASSERT_TRUE(run.session->pump_until([&](const Emulator& e) {
    return static_cast<bool>(text_at(e, 3, 0, c.word + " second"));
  })) << shown(s);
  EXPECT_TRUE(run.dir.exists(c.word + ".ran"));
  EXPECT_TRUE(blank_from(s, 0));
  EXPECT_TRUE(blank_from(s, 1));
  EXPECT_TRUE(text_at(s, 2, 0, c.word + " first"));
  for (int row = 4; row < 25; ++row)
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;
  const Cell written = s.cell(2, 0);
  EXPECT_EQ(written.colour, -1) << "the user's own colours";
  EXPECT_TRUE(written.default_background);
  EXPECT_FALSE(written.reverse);
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_EQ(s.cursor().row, 4);
  EXPECT_EQ(s.cursor().column, 0);
  EXPECT_TRUE(modes_equal(run.session->modes_before(), run.session->modes_now()))
      << "the command runs in the user's modes";

  testing::write_file(run.dir.file("go"), "");
  ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(s);
  EXPECT_TRUE(banner_row(s, "BBS0315.LOG"));
  EXPECT_TRUE(same_screen(before, s));
  EXPECT_FALSE(run.dir.exists((c.word == "one" ? "two" : "one") + std::string(".ran")));
  run.session->press(Key::Up);  // keys work again
  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse));
  EXPECT_TRUE(run.leave());
}

std::ostream& operator<<(std::ostream& out, const UserCommand& c) {
  return out << c.name;
}

INSTANTIATE_TEST_SUITE_P(Keys, UserCommands,
                         ::testing::Values(UserCommand{"home_clr", false, "one"},
                                           UserCommand{"shift_home_clr", true, "two"}),
                         [](const ::testing::TestParamInfo<UserCommand>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(UserCommandsUnset, AKeyWhoseCommandIsEmptyDoesNothing) {
  WriterRun run;
  ASSERT_TRUE(run.start({"USER2=" + command("two")}));
  const ScreenSnapshot before = snapshot(run.screen());
  run.session->press(Key::Home);
  EXPECT_TRUE(same_screen(before, run.screen()));
  run.session->press(Key::Down);
  EXPECT_TRUE(attr_over(run.screen(), 2, 0, 80, attr::kMagentaReverse)) << "no child ran";
  EXPECT_TRUE(run.leave());
}

// A setting longer than 80 bytes is read whole: the redirect at its end still goes with the
// command. A line that is no setting is named with its line number on standard error, once,
// and the run goes on.
TEST(UserCommandsLong, ALongLineRunsWholeAndALineOfNoSettingIsNamed) {
  WriterRun run;
  const std::string line = "USER2=echo " + std::string(80, 'x') + " >out.txt";
  ASSERT_GT(line.size(), 90u);
  ASSERT_TRUE(run.start({"EDITR=vi", line}));
  const std::string said = "tavrin.cfg:2: no setting of that name; ignored";
  const std::string& output = run.session->output();
  const std::size_t at = output.find(said);
  EXPECT_NE(at, std::string::npos) << output.substr(0, 300);
  EXPECT_EQ(output.find(said, at + 1), std::string::npos) << "named once";
  EXPECT_EQ(output.find("tavrin.cfg:3:"), std::string::npos) << "the long line is a setting";
  run.session->press(Key::Home, true);
  ASSERT_TRUE(run.session->pump_until([&](const Emulator&) { return run.dir.exists("out.txt"); }))
      << shown(run.screen());
  ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(run.screen());
  EXPECT_EQ(run.read("out.txt"), std::string(80, 'x') + "\n");
  EXPECT_TRUE(run.leave());
}

// The attack of a hostile log on the user's commands: a SIG name and a sender ID that would
// make files if a shell ran them, given to settings as people write them, a second shell's
// single-quoted text among them, and the number in arithmetic. Each command gets the values
// as data, and no file but its output is made.
TEST(UserCommandsOnAHostileLog, ValuesReachEveryShellAsData) {
  struct Case {
    const char* name;
    std::string setting;
    std::string printed;
  };
  const std::string sig = "$(>S1)`>S2`";
  const std::string sender = "\"$(>I)\"";
  const Case cases[] = {
      {"one shell", "echo %s %i >>out", sig + " " + sender + "\n"},
      {"a second shell", "sh -c 'echo %s %i' >>out", sig + " " + sender + "\n"},
      {"a second shell's double quotes", "sh -c 'echo \"%s\" %i' >>out", sig + " " + sender + "\n"},
      {"arithmetic", "echo $((%n * 2)) >>out", "246\n"},
      {"a second shell's arithmetic", "sh -c 'echo $((%n + 1))' >>out", "124\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRun run;
    run.dir.write("EVIL.LOG",
                  LogBuilder()
                      .sig(sig)
                      .record(kNarrowHeader, 123, "95/03/15", "10:00:00", sender, "Title", {"text"})
                      .bytes());
    ASSERT_TRUE(run.start({"USER=" + c.setting}, "EVIL.LOG"));
    run.session->press(Key::Home);
    ASSERT_TRUE(run.session->pump_until([&](const Emulator& e) {
      return title_list_back(e) && run.dir.exists("out");
    })) << shown(run.screen());
    EXPECT_EQ(run.read("out"), c.printed);
    for (const char* made : {"S1", "S2", "I"})
      EXPECT_FALSE(run.dir.exists(made)) << made << ": a value ran";
    EXPECT_TRUE(run.leave());
  }
}

}  // namespace
}  // namespace tavrin::e2e
