// The terminal type's terminfo entry: a type that cannot address the cursor is refused with
// what it lacks; one without an alternate screen is drawn on its one screen, one without
// colours in one colour, and the key-help line says so at the start; a type without an entry
// is drawn as every terminal of today takes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

// Entries of our own, each lacking one part of what the program sends.
constexpr std::string_view kEntries =
    "tavrin-nocup|without cursor addressing,\n"
    "\tcols#80, lines#25, colors#8, clear=\\E[H\\E[2J, smcup=\\E[?1049h, rmcup=\\E[?1049l,\n"
    "tavrin-nosmcup|without an alternate screen,\n"
    "\tcols#80, lines#25, colors#8, clear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH,\n"
    "tavrin-mono|without colours,\n"
    "\tcols#80, lines#25, clear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH, smcup=\\E[?1049h,\n"
    "\trmcup=\\E[?1049l,\n";

::testing::AssertionResult compile_entries(const RunDirectory& dir) {
  dir.write("entries.ti", kEntries);
  const std::string command = "tic -x -o '" + dir.file("terminfo") + "' '" +
                              dir.file("entries.ti") + "' 2>'" + dir.file("tic.err") + "'";
  if (std::system(command.c_str()) != 0) {
    return ::testing::AssertionFailure()
           << "tic failed: " << testing::read_file(dir.file("tic.err"));
  }
  return ::testing::AssertionSuccess();
}

struct TypeCase {
  const char* name;
  const char* term;
  bool alternate;    // the program's own screen taken
  bool colours;      // the title list in its colours
  const char* note;  // on the key-help line at the start, or nothing
};

std::ostream& operator<<(std::ostream& out, const TypeCase& c) {
  return out << c.name;
}

class TerminalTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TerminalTypes, AreDrawnWithWhatTheirEntrySays) {
  const TypeCase& c = GetParam();
  RunDirectory dir;
  ASSERT_TRUE(compile_entries(dir));
  dir.copy_fixture("bbs0315.log");
  dir.copy_fixture("BBS.ID");
  SessionOptions options = options_for(dir, {"bbs0315.log"});
  options.environment = {std::string("TERM=") + c.term, "TERMINFO=" + dir.file("terminfo")};
  TerminalSession session(options);
  const Emulator& s = session.screen();
  ASSERT_TRUE(session.pump_until([](const Emulator& e) {
    return e.row_text(0).find("BBS0315.LOG") != std::string::npos &&
           e.row_text(24).find_first_not_of(' ') != std::string::npos;
  })) << shown(s);
  EXPECT_EQ(s.alternate_screen(), c.alternate);
  if (c.note[0] != '\0') {
    EXPECT_TRUE(text_at(s, 24, 0, std::string(" ") + c.note)) << shown(s);
  }
  session.press(Emulator::Key::Down);
  EXPECT_TRUE(shows_title_list(s)) << shown(s);
  // The bar on the mail of row 2, SIG articles on rows 1 and 3.
  EXPECT_TRUE(s.cell(2, 0).reverse) << "the bar";
  for (int row : {1, 3}) {
    if (c.colours) {
      EXPECT_TRUE(sig_article_colours(s, row));
    } else {
      for (int x = 0; x < 80; ++x)
        EXPECT_EQ(s.cell(row, x).colour, 7) << "row " << row << " column " << x;
    }
  }
  EXPECT_EQ(s.cell(2, 0).colour, c.colours ? 5 : 7);
  session.press(Emulator::Key::Escape);
  const ExitStatus status = session.wait_exit();
  EXPECT_TRUE(status.exited && status.code == 0);
  EXPECT_FALSE(s.alternate_screen());
  EXPECT_TRUE(text_at(s, 1, 2, texts::kFarewell)) << shown(s);
  EXPECT_EQ(session.output().find("\x1b[?1049h") != std::string::npos, c.alternate);
}

INSTANTIATE_TEST_SUITE_P(
    Types, TerminalTypes,
    ::testing::Values(
        TypeCase{"xterm", "xterm-256color", true, true, ""},
        TypeCase{"without_an_entry", "tavrin-no-such-type", true, true, ""},
        TypeCase{"without_an_alternate_screen", "tavrin-nosmcup", false, true,
                 "TERM=tavrin-nosmcup has no alternate screen: drawn on its one screen"},
        TypeCase{"without_colours", "tavrin-mono", true, false,
                 "TERM=tavrin-mono has no colours: drawn in one"},
        TypeCase{"vt100", "vt100", false, false, "TERM=vt100 has no colours: drawn in one"}),
    [](const ::testing::TestParamInfo<TypeCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(TerminalTypes, OneThatCannotMoveTheCursorIsRefusedWithWhatItLacks) {
  RunDirectory dir;
  ASSERT_TRUE(compile_entries(dir));
  dir.copy_fixture("bbs0315.log");
  SessionOptions options = options_for(dir, {"bbs0315.log"});
  options.environment = {"TERM=tavrin-nocup", "TERMINFO=" + dir.file("terminfo")};
  TerminalSession session(options);
  const ExitStatus status = session.wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  EXPECT_NE(session.output().find(
                "TAVRIN >> TERM=tavrin-nocup cannot move the cursor (its terminfo entry has no "
                "cup): set TERM to the terminal's type (for example xterm-256color)."),
            std::string::npos)
      << shown(session.screen());
  EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << "the screen was drawn";
}

}  // namespace
}  // namespace tavrin::e2e
