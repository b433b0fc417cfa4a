// A log that cannot be opened and a log that yields nothing: the coded message on row 1 of a
// cleared screen, kept after the program has ended, and below it the log and the reason.
#include <gtest/gtest.h>

#include <ostream>

#include "harness/hostile_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

struct FatalCase {
  const char* name;
  const char* argument;
  const char* log_bytes;  // written as LOG.LOG; nullptr for none
  std::string message;
  int detail_row;        // where "tavrin: " and the reason begin, after the message's newlines
  const char* log_name;  // the log as the reason names it: as it was given, a bare name as ./NAME
  const char* reason;
};

std::ostream& operator<<(std::ostream& out, const FatalCase& c) {
  return out << c.name;
}

int cells_of(std::string_view utf8) {
  int cells = 0;
  for (char32_t c : from_utf8(utf8))
    cells += c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
  return cells;
}

class FatalMessage : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalMessage, StandsOnRow1InYellowAndRedWithTheReasonBelow) {
  const FatalCase& c = GetParam();
  RunDirectory dir;
  if (c.log_bytes != nullptr) dir.write("LOG.LOG", c.log_bytes);
  TerminalSession session(options_for(dir, {c.argument}));
  ExitStatus status = session.wait_exit();
  const Emulator& s = session.screen();

  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  EXPECT_TRUE(modes_equal(session.modes_before(), session.modes_now()));
  EXPECT_FALSE(dir.work_file_exists("@TAVRIN@.SIG"));

  EXPECT_TRUE(blank_from(s, 0)) << "the banner was not cleared";
  EXPECT_TRUE(text_at(s, 1, 0, std::string(texts::kFatalPrompt) + c.message));
  const int end = 10 + cells_of(c.message);
  EXPECT_TRUE(blank_from(s, 1, end));
  EXPECT_TRUE(attr_over(s, 1, 0, 10, attr::kYellow));
  EXPECT_TRUE(attr_over(s, 1, 10, end - 10, attr::kRed));
  for (int row = 2; row < c.detail_row; ++row)
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;

  // What failed and why, in the terminal's own colours; it may wrap onto a second row.
  const std::string detail = "tavrin: " + std::string(c.log_name) + ": " + c.reason;
  EXPECT_EQ(fatal_detail(s), detail) << shown(s);
  EXPECT_TRUE(text_at(s, c.detail_row, 0, "tavrin: "));
  EXPECT_EQ(s.cell(c.detail_row, 0).colour, -1);
  const int rows_of_detail = (cells_of(detail) + 79) / 80;
  for (int row = c.detail_row + rows_of_detail; row < 25; ++row)
    EXPECT_TRUE(blank_from(s, row)) << "row " << row;
  EXPECT_EQ(s.cursor().row, c.detail_row + rows_of_detail);
  EXPECT_EQ(s.cursor().column, 0);
  EXPECT_TRUE(s.cursor_visible());
  const Pen pen = s.pen();
  EXPECT_TRUE(pen.colour == -1 && pen.background == -1)
      << "the stream stays coloured " << pen.colour << " on " << pen.background;
}

INSTANTIATE_TEST_SUITE_P(
    Logs, FatalMessage,
    ::testing::Values(FatalCase{"missing_log", "nosuch.log", nullptr,
                                texts::log_not_opened("NOSUCH.LOG"), 3, "./nosuch.log",
                                "No such file or directory"},
                      FatalCase{"empty_log", "log.log", "", std::string(texts::kNothingFound), 2,
                                "./log.log", "no article, mail, telegram or SIG header line in it"},
                      FatalCase{"log_without_records", "LOG.LOG",
                                "Welcome to the host.\r\nBye.\r\n",
                                std::string(texts::kNothingFound), 2, "./LOG.LOG",
                                "no article, mail, telegram or SIG header line in it"}),
    [](const ::testing::TestParamInfo<FatalCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace tavrin::e2e
