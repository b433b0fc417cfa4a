// NO_COLOR: with any value but the empty one, nothing the program sends the terminal sets a
// colour; the bar, the help, the read marks and the boxes stand out by reverse video still.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "harness/browse_checks.hpp"
#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

// The SGR parameters of the output that set a colour (foreground or background), each with
// the sequence it stands in.
std::vector<std::string> colour_settings(std::string_view out) {
  std::vector<std::string> found;
  for (std::size_t at = out.find("\x1b["); at != std::string_view::npos;
       at = out.find("\x1b[", at + 2)) {
    std::size_t end = at + 2;
    while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';'))
      ++end;
    if (end >= out.size() || out[end] != 'm') continue;
    const std::string params(out.substr(at + 2, end - at - 2));
    std::size_t from = 0;
    while (from <= params.size()) {
      std::size_t semicolon = params.find(';', from);
      if (semicolon == std::string::npos) semicolon = params.size();
      const std::string p = params.substr(from, semicolon - from);
      const int n = p.empty() ? 0 : std::stoi(p);
      if ((n >= 30 && n <= 49) || (n >= 90 && n <= 107)) found.push_back(params);
      from = semicolon + 1;
    }
  }
  return found;
}

SessionOptions with_no_color(const RunDirectory& dir, std::string_view value,
                             const std::vector<std::string>& arguments = {"bbs0315.log"}) {
  SessionOptions options = options_for(dir, arguments);
  options.environment.push_back("NO_COLOR=" + std::string(value));
  return options;
}

TEST(NoColour, NothingSetsAColourAndReverseVideoStillShowsTheBarTheHelpTheMarksAndTheBox) {
  RunDirectory dir;
  dir.copy_fixture("bbs0315.log");
  dir.copy_fixture("BBS.ID");
  TerminalSession session(with_no_color(dir, "1"));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();
  const auto plain_reverse = [&](int row, int column, int count) {
    for (int x = column; x < column + count; ++x) {
      const Cell c = s.cell(row, x);
      if (!c.reverse || c.colour != -1 || c.background != -1) return false;
    }
    return true;
  };
  EXPECT_TRUE(plain_reverse(1, 0, 80)) << "the bar";
  EXPECT_TRUE(plain_reverse(24, 0, 80)) << "the key-help line";
  EXPECT_TRUE(plain_reverse(0, 0, 80)) << "the banner";
  EXPECT_FALSE(s.cell(2, 0).reverse);
  EXPECT_EQ(s.cell(2, 0).colour, -1);

  // A record read: its mark in reverse video beside the plain SIG name.
  session.press(Key::Enter);
  ASSERT_TRUE(shows_viewer(s)) << shown(s);
  EXPECT_TRUE(s.cell(1, 0).underline) << "the viewer's title row";
  session.press(Key::Escape);
  ASSERT_TRUE(session.pump_until(shows_title_list));
  session.press(Key::Down);
  EXPECT_TRUE(plain_reverse(1, 10, 1)) << shown(s);
  EXPECT_FALSE(s.cell(1, 9).reverse);
  EXPECT_TRUE(plain_reverse(2, 0, 80)) << "the bar on the next record";

  // The header box and the help.
  session.type(U' ');
  int boxed = 0;
  for (int row = 1; row < 24; ++row)
    boxed += plain_reverse(row, 20, 40) ? 1 : 0;
  EXPECT_GE(boxed, 3) << "the header box stands out\n" << shown(s);
  // Return closes them: an Esc right after one that closed a box would be dropped.
  session.press(Key::Enter);
  session.type(U'?');
  EXPECT_TRUE(plain_reverse(24, 0, 80)) << "the help's footer\n" << shown(s);
  session.press(Key::Enter);
  ASSERT_TRUE(session.pump_until(shows_title_list));

  session.press(Key::Escape);
  const ExitStatus status = session.wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(colour_settings(session.output()), std::vector<std::string>{});
}

// NO_COLOR set but empty is not set; an error on standard error takes no colour either.
TEST(NoColour, AnEmptyValueKeepsTheColoursAndAFatalMessageIsPlain) {
  {
    RunDirectory dir;
    dir.copy_fixture("bbs0315.log");
    TerminalSession session(with_no_color(dir, ""));
    ASSERT_TRUE(session.pump_until(shows_title_list));
    EXPECT_TRUE(attr_over(session.screen(), 1, 0, 80, attr::kGreenReverse));
    session.press(Key::Escape);
    EXPECT_TRUE(session.wait_exit().exited);
    EXPECT_NE(colour_settings(session.output()), std::vector<std::string>{});
  }
  RunDirectory dir;
  TerminalSession session(with_no_color(dir, "yes", {"missing.log"}));
  const ExitStatus status = session.wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  EXPECT_NE(session.output().find("MISSING.LOG"), std::string::npos) << session.output();
  EXPECT_EQ(colour_settings(session.output()), std::vector<std::string>{}) << session.output();
}

}  // namespace
}  // namespace tavrin::e2e
