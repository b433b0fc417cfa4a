#include "shell/loading.hpp"

#include <gtest/gtest.h>

#include "console/headless_console.hpp"
#include "index/log_parser.hpp"
#include "platform/fatal_error.hpp"
#include "platform/file_names.hpp"
#include "shell/messages.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::TempDir;
using testing::write_file;

TEST(OpenCaptureLog, AMissingLogIsFatalErrorOne) {
  TempDir dir;
  DerivedNames names = make_derived_names(dir.file("nosuch.log"), "/", "/usr/bin/tavrin");
  try {
    open_capture_log(names);
    FAIL() << "no fatal error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code, kFatalLogNotOpened);
  }
}

TEST(OpenCaptureLog, OpensTheUpperCaseNameOfALowerCaseArgument) {
  TempDir dir;
  write_file(dir.file("bbs0315.log"), "x\r\n");
  DerivedNames names = make_derived_names(dir.file("bbs0315.log"), "/", "/usr/bin/tavrin");
  EXPECT_EQ(last_component(names.log_file_name), "BBS0315.LOG");
  DosTextReader log = open_capture_log(names);
  EXPECT_EQ(log.read_piece(kLogPiece).bytes, "x\n");
}

// The screen with text put where the loading message stands, in its colours.
TextScreen with_message(std::string_view text) {
  TextScreen screen(25);
  locate(screen, 26, 11);
  screen.attr = 0xC7;
  put_text(screen, text, 8);
  return screen;
}

bool same_cells(const TextScreen& a, const TextScreen& b) {
  return a.codes == b.codes && a.attrs == b.attrs;
}

TEST(LoadingMessage, APercentageTakesTheCellsOfTheClosingBlanksAndEquals) {
  struct Case {
    int percent;
    std::string_view shown;
  };
  const Case cases[] = {
      {-1, messages::kLoadingMessage},
      // " == LOG_FILE 読み込み中  0%"
      {0, " == LOG_FILE \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86  0%"},
      // " == LOG_FILE 読み込み中  5%"
      {5, " == LOG_FILE \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86  5%"},
      // " == LOG_FILE 読み込み中 42%"
      {42, " == LOG_FILE \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86 42%"},
      // " == LOG_FILE 読み込み中 99%": the reading is not over until the title list stands
      {100, " == LOG_FILE \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86 99%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    ASSERT_EQ(c.shown.size(), messages::kLoadingMessage.size());
    TextScreen screen(25);
    draw_loading_message(screen, 8, c.percent);
    EXPECT_TRUE(same_cells(screen, with_message(c.shown)));
  }
}

TEST(LoadingProgress, ShownOnlyAfterHalfASecondAndAFewTimesASecond) {
  using namespace std::chrono_literals;
  using Clock = LoadingProgress::Clock;
  const Clock::time_point start{};
  struct Step {
    Clock::duration at;
    std::int64_t position;
    int frames_after;  // frames presented so far
    int percent;       // what the message shows then, -1 as it stands
  };
  // clang-format off
  const Step steps[] = {
      {100ms, 100, 0, -1},   // a log read within half a second never shows a number
      {499ms, 300, 0, -1},
      {500ms, 420, 1, 42},   // from half a second on
      {600ms, 500, 1, 42},   // not again within a quarter of a second
      {750ms, 510, 2, 51},
      {1100ms, 519, 2, 51},  // the same number is not drawn again
      {1200ms, 990, 2, 51},
      {1400ms, 1000, 3, 99},
  };
  // clang-format on
  TextScreen screen(25);
  draw_loading_message(screen, 8);
  HeadlessConsole console;
  LoadingProgress progress(screen, console, 8, 1000, start);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at.count());
    progress.update(step.position, start + step.at);
    EXPECT_EQ(console.frames(), step.frames_after);
    TextScreen expected(25);
    draw_loading_message(expected, 8, step.percent);
    EXPECT_TRUE(same_cells(screen, expected));
  }
}

TEST(LoadingProgress, ALogOfUnknownSizeShowsNoNumber) {
  using namespace std::chrono_literals;
  TextScreen screen(25);
  HeadlessConsole console;
  for (std::int64_t size : {std::int64_t{-1}, std::int64_t{0}}) {
    LoadingProgress progress(screen, console, 8, size, LoadingProgress::Clock::time_point{});
    progress.update(5000, LoadingProgress::Clock::time_point{} + 10s);
  }
  EXPECT_EQ(console.frames(), 0);
}

}  // namespace
}  // namespace tavrin
