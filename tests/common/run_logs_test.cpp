#include "common/run_logs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fatal_error.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::TempDir;
using testing::write_file;

// Logs LOG0.LOG, LOG1.LOG, ... each holding its own name, as the run holds them once read.
RunLogs logs_in(const TempDir& dir, int count) {
  std::vector<RunLog> logs;
  for (int i = 0; i < count; ++i) {
    const std::string name = "LOG" + std::to_string(i) + ".LOG";
    write_file(dir.file(name), name + "\r\n");
    std::optional<DosTextReader> reader = DosTextReader::open(dir.file(name));
    logs.push_back(
        run_log_of(Config{}, make_derived_names(name, dir.prefix(), "/usr/bin/tavrin"), *reader));
  }
  return RunLogs(std::move(logs));
}

// The reader may have been used before, so it goes back to the start first. The CR LF in the file
// comes back as a single line feed.
std::string first_line(DosTextReader& reader) {
  reader.seek(0);
  return reader.read_piece(80).bytes;
}

TEST(RunLogs, EachLogsReaderReadsItsOwnLogHoweverManyAreOpenedAgain) {
  TempDir dir;
  // With more than twice as many logs as readers kept open, a pass over them all has to close some
  // and open them again later.
  RunLogs logs = logs_in(dir, static_cast<int>(RunLogs::kOpenReaders) * 2 + 1);
  EXPECT_EQ(logs[3].absolute_path, dir.file("LOG3.LOG"));
  EXPECT_EQ(logs[3].names.log_base_name, "LOG");
  // Back and forth over more logs than stay open.
  for (int round = 0; round < 2; ++round) {
    for (int log = 0; log < logs.count(); ++log) {
      SCOPED_TRACE(log);
      EXPECT_EQ(first_line(logs.reader(log)), "LOG" + std::to_string(log) + ".LOG\n");
    }
    for (int log = logs.count() - 1; log >= 0; log -= 3)
      EXPECT_EQ(first_line(logs.reader(log)), "LOG" + std::to_string(log) + ".LOG\n");
  }
}

TEST(RunLogs, ALogThatIsNoLongerThereOrNoLongerTheSameFileEndsTheRun) {
  struct Case {
    const char* name;
    void (*change)(const TempDir& dir);
  };
  const Case cases[] = {
      {"removed", [](const TempDir& dir) { std::filesystem::remove(dir.file("LOG0.LOG")); }},
      {"another file in its place",
       [](const TempDir& dir) {
         write_file(dir.file("OTHER.LOG"), "another log\r\n");
         // The rename puts a different file under the old name; changing the bytes of LOG0.LOG in
         // place would have left it the same file.
         std::filesystem::rename(dir.file("OTHER.LOG"), dir.file("LOG0.LOG"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RunLogs logs = logs_in(dir, 1);
    c.change(dir);
    try {
      logs.reader(0);
      ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code, kFatalArticleNotFound);
      EXPECT_NE(error.note.find(dir.file("LOG0.LOG")), std::string::npos) << error.note;
    }
  }
}

TEST(RunLogs, AReaderKeptStaysTheOneRead) {
  TempDir dir;
  RunLogs logs = logs_in(dir, 1);
  std::optional<DosTextReader> kept = DosTextReader::open(dir.file("LOG0.LOG"));
  // From here on the run owns this reader. Opening the log by its path after the rename below
  // would fail.
  logs.keep_reader(0, std::move(*kept));
  // Renamed away, the log is still read through the reader the run holds.
  std::filesystem::rename(dir.file("LOG0.LOG"), dir.file("MOVED.LOG"));
  EXPECT_EQ(first_line(logs.reader(0)), "LOG0.LOG\n");
}

TEST(RunLogs, TheLogOfALineOfTheSigListFile) {
  std::vector<RunLog> logs(4);
  logs[0].sig_lines = 2;
  logs[1].sig_lines = 0;  // a log without SIG header lines
  logs[2].sig_lines = 3;
  logs[3].sig_lines = 1;
  const RunLogs run_logs(std::move(logs));
  const int expected[] = {0, 0, 2, 2, 2, 3};
  for (int line = 0; line < 6; ++line)
    EXPECT_EQ(run_logs.log_of_sig_line(line), expected[line]) << line;
  EXPECT_EQ(run_logs.log_of_sig_line(6), 3);
}

// What a log's name finds after the log was read: the log appended to is the same log, known
// to be longer from then on; cut, written anew (longer or of the same length) or replaced by
// another file, it changed; gone, it did not (reading its text says so).
TEST(LogChanged, TellsALogCutOrWrittenAnewFromOneAppendedTo) {
  const std::string before = "first line of the capture\r\nsecond line of the capture\r\n";
  struct Case {
    const char* name;
    void (*change)(const TempDir&, const std::string&);
    bool changed;
  };
  const Case cases[] = {
      {"untouched", [](const TempDir&, const std::string&) {}, false},
      {"appended to",
       [](const TempDir& dir, const std::string& b) {
         write_file(dir.file("LOG.LOG"), b + "third line\r\n");
       },
       false},
      {"cut shorter",
       [](const TempDir& dir, const std::string& b) {
         std::filesystem::resize_file(dir.file("LOG.LOG"), b.size() - 1);
       },
       true},
      {"written anew, longer",
       [](const TempDir& dir, const std::string& b) {
         write_file(dir.file("LOG.LOG"), std::string(b.size() + 10, 'n'));
       },
       true},
      {"written anew, as long",
       [](const TempDir& dir, const std::string& b) {
         std::string same = b;
         same[same.size() - 5] = 'X';
         write_file(dir.file("LOG.LOG"), same);
       },
       true},
      {"replaced by another file",
       [](const TempDir& dir, const std::string& b) {
         write_file(dir.file("NEW.LOG"), b + "more\r\n");
         std::filesystem::rename(dir.file("NEW.LOG"), dir.file("LOG.LOG"));
       },
       true},
      {"gone",
       [](const TempDir& dir, const std::string&) { std::filesystem::remove(dir.file("LOG.LOG")); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("LOG.LOG"), before);
    std::optional<DosTextReader> reader = DosTextReader::open(dir.file("LOG.LOG"));
    ASSERT_TRUE(reader);
    RunLog log = run_log_of(
        Config{}, make_derived_names("LOG.LOG", dir.prefix(), "/usr/bin/tavrin"), *reader);
    // The change is seen whatever the clock's grain: the log was looked at before it.
    log.modified_ns = 0;
    c.change(dir, before);
    EXPECT_EQ(log_changed(log), c.changed);
  }
  // Appended to, then cut back to less than it had grown to: it changed.
  TempDir dir;
  write_file(dir.file("LOG.LOG"), before);
  std::optional<DosTextReader> reader = DosTextReader::open(dir.file("LOG.LOG"));
  RunLog log =
      run_log_of(Config{}, make_derived_names("LOG.LOG", dir.prefix(), "/usr/bin/tavrin"), *reader);
  write_file(dir.file("LOG.LOG"), before + "third line\r\n");
  EXPECT_FALSE(log_changed(log));
  std::filesystem::resize_file(dir.file("LOG.LOG"), before.size() + 2);
  EXPECT_TRUE(log_changed(log));
}

}  // namespace
}  // namespace tavrin
