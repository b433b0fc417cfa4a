/*
 * Checks the loading stage: opening the first log, drawing the message shown meanwhile, reading
 * one or many logs into indexes, and wording the notice about logs cut short. The drawing tests
 * paint one screen through the code under test and a second by hand, then compare cells. Progress
 * is driven with made-up clock times, so nothing waits. The reading tests go through LogsRead,
 * which writes the logs into its own directory and passes a freshly opened first log to read_logs,
 * together with the names of the whole set.
 */
#include "shell/loading.hpp"

#include <gtest/gtest.h>

#include "console/headless_console.hpp"
#include "index/log_parser.hpp"
#include "platform/fatal_error.hpp"
#include "platform/file_names.hpp"
#include "shell/messages.hpp"
#include "support/test_support.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The file on disk has a lower-case name while the derived name is upper-case, so on a file system
// that distinguishes case the open must still find it. The bytes written end in CR LF and come
// back with LF alone.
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
  // Column 26 centres the 27-byte message on 80 columns: (80 - 27) / 2 = 26.
  TextScreen screen(25);
  locate(screen, 26, 11);
  screen.attr = 0xC7;
  put_text(screen, text, 8);
  return screen;
}

// Compares what is seen, characters and colours. The screen's current attr is left out, so a
// drawing function may leave a different one behind.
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
    // Equal length is what lets a number be drawn straight over the plain message: the four bytes
    // of " == " give way to "  5%" or " 42%", and no old cell is left at the end.
    ASSERT_EQ(c.shown.size(), messages::kLoadingMessage.size());
    TextScreen screen(25);
    draw_loading_message(screen, 8, c.percent);
    EXPECT_TRUE(same_cells(screen, with_message(c.shown)));
  }
}

// The quarter second runs from the last time the percentage was worked out, drawn or not. At
// 1100ms 519 of 1000 is still 51, so no frame goes out, yet the wait restarts: 990 at 1200ms comes
// 100ms later and is held back, although 450ms have passed since the frame at 750ms. At 1400ms the
// wait is over, and 100 is shown as 99.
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
  // The plain message has to stand first, since the steps before half a second expect it
  // untouched.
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
  // Ten seconds is well past the half-second delay, so the size alone must hold the number back. A
  // size of 0 would otherwise be a divisor.
  for (std::int64_t size : {std::int64_t{-1}, std::int64_t{0}}) {
    LoadingProgress progress(screen, console, 8, size, LoadingProgress::Clock::time_point{});
    progress.update(5000, LoadingProgress::Clock::time_point{} + 10s);
  }
  EXPECT_EQ(console.frames(), 0);
}

TEST(LogsLoadingMessage, CountsTheLogsReadInTheMiddleOfItsRow) {
  struct Case {
    int read;
    int logs;
    std::string_view shown;
  };
  const Case cases[] = {
      // " == LOG_FILE 0/3 読み込み中 == "
      {0, 3, " == LOG_FILE 0/3 \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86 == "},
      // The count keeps its width as it grows: "  7/365", " 42/365".
      {7, 365, " == LOG_FILE   7/365 \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86 == "},
      {42, 365, " == LOG_FILE  42/365 \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86 == "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    TextScreen screen(25);
    draw_logs_loading_message(screen, 8, c.read, c.logs);
    TextScreen expected(25);
    // The column follows the length of the text: 31 bytes for "0/3" start at column 24, 35 bytes
    // for either count of 365 at column 22. Padding the count to the width of the total keeps the
    // message from shifting.
    locate(expected, static_cast<int>(80 - c.shown.size()) / 2, 11);
    expected.attr = 0xC7;
    put_text(expected, c.shown, 8);
    EXPECT_TRUE(same_cells(screen, expected));
  }
}

// Logs in a directory, read as the run reads them.
struct LogsRead {
  // A log given with empty bytes gets a name but no file, which is how a test asks for a missing
  // log.
  explicit LogsRead(const std::vector<std::pair<std::string, std::string>>& logs) {
    for (const auto& [name, bytes] : logs) {
      if (!bytes.empty()) write_file(dir.file(name), bytes);
      names.push_back(make_derived_names(dir.file(name), "/", "/usr/bin/tavrin"));
    }
  }

  // Needs at least one log. The first is opened here, before read_logs runs, so if it were missing
  // the error would come from open_capture_log and failed would stay -1.
  LoadedLogs read(std::string* sig_list = nullptr) {
    std::optional<DosTextWriter> file = DosTextWriter::create(dir.file("SIG"));
    LoadedLogs loaded =
        read_logs(open_capture_log(names[0]), names, Config{}, &*file, nullptr, failed);
    // Closed before it is read back, so that the whole list is in the file.
    file->close();
    if (sig_list) *sig_list = testing::read_file(dir.file("SIG"));
    return loaded;
  }

  TempDir dir;
  std::vector<DerivedNames> names;
  int failed = -1;
};

// One SIG header line, then three lines for each record: column header, data, body. The title is
// the sig and the record's number, as in "SIG5 3"; with 0 records just the SIG line remains.
std::string log_with(const std::string& sig, int records) {
  std::vector<std::string> lines{"\";" + sig + "\""};
  for (int i = 1; i <= records; ++i) {
    char data[80];
    std::snprintf(data, sizeof data, "%5d  95/03/14 21:05:33 ABC1234   %s %d", i, sig.c_str(), i);
    lines.insert(lines.end(), {"-NUM-  -R.DATE- -R.TIME- -SENDER-  -TEXT-", data, "text"});
  }
  return testing::dos_lines(lines);
}

// Log i holds i records titled with its own number, so a swapped result shows up in both the count
// and the last title: LOG5 must give 5 articles ending in "SIG5 5".
TEST(ReadLogs, EveryLogInTheOrderNamedWhateverThreadReadIt) {
  std::vector<std::pair<std::string, std::string>> logs;
  for (int i = 0; i < 40; ++i)
    logs.emplace_back("LOG" + std::to_string(i) + ".LOG", log_with("SIG" + std::to_string(i), i));
  LogsRead read(logs);
  std::string sig_list;
  const LoadedLogs loaded = read.read(&sig_list);
  ASSERT_EQ(loaded.indexes.size(), 40u);
  std::string expected_sigs;
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    const ArticleIndex& index = loaded.indexes[static_cast<std::size_t>(i)];
    ASSERT_EQ(index.article_count, i);
    // LOG0 has no article to look at, but it keeps its place in the results and its SIG line still
    // counts.
    if (i > 0) {
      EXPECT_EQ(index[i - 1].title, "SIG" + std::to_string(i) + " " + std::to_string(i));
    }
    EXPECT_EQ(loaded.logs[static_cast<std::size_t>(i)].sig_lines, 1);
    EXPECT_EQ(loaded.logs[static_cast<std::size_t>(i)].absolute_path,
              read.dir.file("LOG" + std::to_string(i) + ".LOG"));
    expected_sigs += "\";SIG" + std::to_string(i) + "\"\r\n";
  }
  EXPECT_EQ(sig_list, expected_sigs) << "each log's SIG header lines in the order of the logs";
  EXPECT_FALSE(loaded.kept_reader.has_value()) << "several logs keep no reader open";
}

TEST(ReadLogs, OneLogKeepsItsReader) {
  LogsRead read({{"ONE.LOG", log_with("PROGRAM", 2)}});
  const LoadedLogs loaded = read.read();
  ASSERT_EQ(loaded.indexes.size(), 1u);
  EXPECT_EQ(loaded.indexes[0].article_count, 2);
  EXPECT_TRUE(loaded.kept_reader.has_value());
}

// With two logs missing, the one named first must be reported, whichever failure is met first.
// failed holds its index counted from 0, hence 7 for the 8th log.
TEST(ReadLogs, TheFirstLogThatCannotBeOpenedEndsTheRun) {
  std::vector<std::pair<std::string, std::string>> logs;
  for (int i = 0; i < 30; ++i)
    logs.emplace_back("LOG" + std::to_string(i) + ".LOG", log_with("SIG", 3));
  // Missing: the 8th and the 20th (no bytes, no file).
  logs[7].second.clear();
  logs[19].second.clear();
  LogsRead read(logs);
  try {
    read.read();
    FAIL() << "no fatal error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code, kFatalLogNotOpened);
    EXPECT_EQ(read.failed, 7);
    EXPECT_NE(e.note.find(read.dir.file("LOG7.LOG")), std::string::npos) << e.note;
  }
}

TEST(CutLogsNotice, NamesTheFirstLogCutAndHowManyWere) {
  std::vector<ArticleIndex> indexes(4);
  std::vector<RunLog> logs(4);
  for (int i = 0; i < 4; ++i)
    logs[static_cast<std::size_t>(i)].names.log_display_name =
        "/logs/BBS031" + std::to_string(i) + ".LOG";
  EXPECT_EQ(cut_logs_notice(indexes, logs), "");
  // The notice quotes this limit as its number of articles; the cut flag alone decides whether a
  // log is named.
  for (ArticleIndex& index : indexes)
    index.limit = 25;
  indexes[1].cut = true;
  // "BBS0311.LOG: 25 件で打ち切りました"
  EXPECT_EQ(testing::cp932_to_utf8(cut_logs_notice(indexes, logs)),
            "BBS0311.LOG: 25 件で打ち切りました");
  // With a second log cut, the first still gives its name, without the directory, and the count of
  // 2 includes it.
  indexes[3].cut = true;
  EXPECT_EQ(testing::cp932_to_utf8(cut_logs_notice(indexes, logs)),
            "BBS0311.LOG など 2 個のログ: 25 件で打ち切りました");
}

}  // namespace
}  // namespace tavrin
