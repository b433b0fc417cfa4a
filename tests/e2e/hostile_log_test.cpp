// A capture log is outside input: escape sequences recorded in it, shown as titles, SIG
// names, handles or text, must not reach the terminal as sequences.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdio>

#include "harness/log_builder.hpp"
#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

const std::vector<std::string> kHostile = {
    "\x1b]0;PWNED\x07 title",  // sets the window title
    "\x1b[?1049h alt",         // switches to the alternate screen
    "\x1b[2J clear",           // erases the screen
    "\x1b"
    "c reset",  // resets the terminal
    "\x9b"
    "2J c1",  // CSI as one 8-bit byte
    "\x1b[?5h\x1b[?1h\x1b[?1000h modes",
};

std::string hostile_log() {
  LogBuilder log;
  log.sig("EVIL\x1b]2;SIG\x07");
  for (std::size_t i = 0; i < kHostile.size(); ++i) {
    log.record(kNarrowHeader, static_cast<int>(300 + i), "95/06/01", "12:00:00", "EVL0001",
               kHostile[i], {kHostile[i], "\x1b[H\x1b[J" + kHostile[(i + 1) % kHostile.size()]});
  }
  return log.bytes();
}

::testing::AssertionResult terminal_state_untouched(const TerminalSession& session) {
  const Emulator& s = session.screen();
  for (const PropertyChange& change : s.property_changes()) {
    if (change.property == VTERM_PROP_TITLE || change.property == VTERM_PROP_ICONNAME) {
      return ::testing::AssertionFailure() << "the title was set to \"" << change.text << "\"";
    }
    // The alternate screen is the program's own, taken once (below).
    if ((change.property == VTERM_PROP_REVERSE || change.property == VTERM_PROP_MOUSE) &&
        change.value != 0) {
      return ::testing::AssertionFailure()
             << "terminal property " << change.property << " set to " << change.value;
    }
  }
  // Sequences that the program itself never needs; U+009B is CSI in its 8-bit form.
  const std::string_view forbidden[] = {"\x1b]",
                                        "\x1b"
                                        "c",
                                        "\x1b[?5h",
                                        "\x1b[?1000h",
                                        "\x07",
                                        "\xc2\x9b"};
  for (std::string_view bytes : forbidden) {
    if (session.output().find(bytes) == std::string::npos) continue;
    std::string hex;
    for (char c : bytes) {
      char text[8];
      std::snprintf(text, sizeof text, " %02X", static_cast<unsigned char>(c));
      hex += text;
    }
    return ::testing::AssertionFailure() << "the program sent" << hex;
  }
  // The log holds the sequence that takes the alternate screen: only the program's own
  // taking of it, with the first frame, may reach the terminal.
  const std::string& output = session.output();
  const std::size_t own = output.find("\x1b[?1049h");
  if (own == std::string::npos || output.find("\x1b[?1049h", own + 1) != std::string::npos) {
    return ::testing::AssertionFailure() << "the alternate screen taken other than once";
  }
  if (!banner_row(s, "EVIL.LOG")) return banner_row(s, "EVIL.LOG");
  return ::testing::AssertionSuccess();
}

TEST(HostileLog, EscapeSequencesInTheLogChangeNothingInTheTerminal) {
  RunDirectory dir;
  dir.write("EVIL.LOG", hostile_log());
  dir.write("EVIL.ID", "EVL0001 \x1b[5mBAD\r\n");
  TerminalSession session(options_for(dir, {"EVIL.LOG"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();

  EXPECT_TRUE(terminal_state_untouched(session));
  EXPECT_TRUE(s.alternate_screen());
  // Every row in its place: each byte of the log took one cell, so the fields after the SIG
  // name stand where they belong, and the rows after the list are still blank.
  for (std::size_t i = 0; i < kHostile.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    EXPECT_TRUE(text_at(s, row, 10, " }  " + std::to_string(300 + i) + " 06/01.12h "))
        << "row " << row;
    EXPECT_TRUE(text_at(s, row, 79, " ")) << "row " << row;
  }
  for (int row = static_cast<int>(kHostile.size()) + 1; row <= 23; ++row) {
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;
  }
  EXPECT_TRUE(text_at(s, 24, 0, texts::kKeyHelp));
  EXPECT_TRUE(attr_over(s, 1, 0, 80, attr::kGreenReverse));
  EXPECT_TRUE(sig_article_colours(s, 2));

  // The text of the articles, where the viewer shows it.
  session.press(Key::Enter);
  EXPECT_TRUE(terminal_state_untouched(session));
  session.press(Key::Enter);
  session.press(Key::Down);
  session.press(Key::Enter);
  EXPECT_TRUE(terminal_state_untouched(session));
  session.press(Key::Escape);
  if (session.running()) session.press(Key::Escape);
  ExitStatus status = session.wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_TRUE(modes_equal(session.modes_before(), session.modes_now()));
}

}  // namespace
}  // namespace tavrin::e2e
