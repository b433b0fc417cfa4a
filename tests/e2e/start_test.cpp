// Starting the program: the usage text, a terminal too small for the screens, the banner and
// the message that stands while the log is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

// The output with control sequences (CSI, and two-byte escapes) and carriage returns taken out.
std::string plain_text(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E))
        ++i;
    } else if (c == '\x1b') {
      ++i;
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

TEST(Start, WithoutArgumentWritesTheUsageLineWithStatus2AndRemovesDefaultWorkFiles) {
  RunDirectory dir;
  dir.write("@TAVRIN@.TMP", "left from an earlier run");
  dir.write("@TAVRIN@.SIG", "left from an earlier run");
  TerminalSession session(options_for(dir, {}));
  ExitStatus status = session.wait_exit();
  const Emulator& s = session.screen();

  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 2);
  EXPECT_TRUE(modes_equal(session.modes_before(), session.modes_now()));
  EXPECT_EQ(plain_text(session.output()),
            std::string(texts::kUsage) + "Try 'tavrin --help' for more information.\n");
  // On the screen: each line at column 0 of its row, which only holds if every newline
  // also went back to column 0.
  EXPECT_TRUE(text_at(s, 0, 0, "Usage: tavrin [OPTION]... LOG..."));
  EXPECT_TRUE(text_at(s, 1, 0, "Try 'tavrin --help' for more information."));
  EXPECT_EQ(s.cursor().row, 2);
  EXPECT_EQ(s.cursor().column, 0);
  EXPECT_FALSE(dir.exists("@TAVRIN@.TMP"));
  EXPECT_FALSE(dir.exists("@TAVRIN@.SIG"));
}

struct SmallTerminal {
  int rows;
  int columns;
};

class TooSmall : public ::testing::TestWithParam<SmallTerminal> {};

TEST_P(TooSmall, SaysSoInOneLineAndDrawsNothing) {
  RunDirectory dir;
  dir.copy_fixture("bbs0315.log");
  TerminalSession session(options_for(dir, {"bbs0315.log"}, GetParam().rows, GetParam().columns));
  ExitStatus status = session.wait_exit();

  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  EXPECT_TRUE(modes_equal(session.modes_before(), session.modes_now()));
  const std::string& out = session.output();
  EXPECT_FALSE(out.empty());
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << "escape sequences sent: " << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_EQ(out.find("TAVRIN for Selvane"), std::string::npos);
  EXPECT_FALSE(dir.work_file_exists("@TAVRIN@.SIG")) << "the log was read";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooSmall,
                         ::testing::Values(SmallTerminal{25, 60}, SmallTerminal{25, 79},
                                           SmallTerminal{7, 80}),
                         [](const ::testing::TestParamInfo<SmallTerminal>& param_info) {
                           return std::to_string(param_info.param.columns) + "x" +
                                  std::to_string(param_info.param.rows);
                         });

TEST(Start, BannerShowsTheLogNameInUpperCaseAndTheLoadingMessageIsSent) {
  RunDirectory dir;
  dir.copy_fixture("bbs0315.log");
  dir.copy_fixture("BBS.ID");
  TerminalSession session(options_for(dir, {"bbs0315.log"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());

  EXPECT_TRUE(banner_row(session.screen(), "BBS0315.LOG"));
  // The list draws over the message at once; it must have gone out all the same.
  EXPECT_NE(session.output().find("LOG_FILE"), std::string::npos);
  EXPECT_NE(session.output().find("読み込み中"), std::string::npos);
  EXPECT_FALSE(session.screen().cursor_visible());
}

// The log is 64 GiB of holes, which take seconds to read, so the program is caught in the
// middle of reading it.
class WhileReading : public ::testing::TestWithParam<int> {};

TEST_P(WhileReading, TheLoadingMessageStandsInTheMiddleRow) {
  const int rows = GetParam();
  RunDirectory dir;
  if (!dir.write_holes("BBS.LOG", std::int64_t{64} << 30)) GTEST_SKIP() << "no sparse file";
  TerminalSession session(options_for(dir, {"BBS.LOG"}, rows));
  const int row = rows / 2 - 1;
  // Its percentage may already stand where its closing " == " stood.
  const std::string_view message = texts::kLoading.substr(0, texts::kLoading.size() - 4);
  bool loading = session.pump_until([&](const Emulator& s) {
    return static_cast<bool>(text_at(s, row, texts::kLoadingColumn, message));
  });
  const Emulator& s = session.screen();
  EXPECT_TRUE(loading) << shown(s);
  EXPECT_TRUE(banner_row(s, "BBS.LOG"));
  EXPECT_TRUE(attr_over(s, row, texts::kLoadingColumn, 23, attr::kYellowReverseBlink));
  session.process().send_signal(SIGTERM);
  EXPECT_TRUE(session.wait_exit().exited);
}

INSTANTIATE_TEST_SUITE_P(Rows, WhileReading, ::testing::Values(25, 30));

}  // namespace
}  // namespace tavrin::e2e
