#include "common/read_marks.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Records made here differ only in the second field, "  101" for n = 1, so a comparison that left
// this field out would take them all for the same record.
RecordIdentity record(int n) {
  return {"PROGRAM", "  " + std::to_string(100 + n), "95/03/14", "21:05:33", "ABC1234"};
}

// The start of the first line of a state file. format_marks may write more after it, so only this
// prefix is compared, and parse_marks accepts it alone.
constexpr std::string_view kHeading = "# tavrin read marks";

// A line end closes a line and does not open another: "a\nb\n" gives two lines, and so does
// "a\nb".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // When no line end is left, end is npos and the count is far too large; substr cuts it to what
    // remains.
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST(MarksFile, FieldsGoBetweenTabsAndAwkwardBytesAsEscapes) {
  // "@@ 電報 @@", a mail, and a SIG name with every byte the line must not hold as it is.
  const std::vector<RecordIdentity> records = {
      {"@@ \x93"
       "d\x95\xF1 @@",
       "    1", "95/03/14", "21:05:33", "SLV20417"},
      {"** MAIL **", "   45", "95/03/15", "08:10:00", "XYZ9876"},
      {"#A\tB\\C\nD\rE\x7F", "", "", "", "\x1A"},
  };
  const std::string text = format_marks(records);
  const std::vector<std::string> lines = lines_of(text);
  // The heading and three records. A raw line feed from the last record would give a fifth line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, kHeading.size()), kHeading);
  EXPECT_EQ(lines[1],
            "@@ \x93"
            "d\x95\xF1 @@\t    1\t95/03/14\t21:05:33\tSLV20417");
  EXPECT_EQ(lines[2], "** MAIL **\t   45\t95/03/15\t08:10:00\tXYZ9876");
  // A '#' at the start of the line would make it a comment, a raw tab would end the field, and a
  // raw backslash would look like an escape. An escape is exactly two hex digits long, so in \x23A
  // the A is text again. Empty fields keep their tabs, which makes four tabs for five fields.
  EXPECT_EQ(lines[3], "\\x23A\\x09B\\x5CC\\x0AD\\x0DE\\x7F\t\t\t\t\\x1A");
  const ParsedMarks parsed = parse_marks(text);
  EXPECT_EQ(parsed.bad_line, 0);
  EXPECT_EQ(parsed.records, records);
}

TEST(MarksFile, WhatIsNotAStateFileIsNamedByItsFirstBadLine) {
  const std::string heading = std::string(kHeading) + "\n";
  struct Case {
    const char* what;
    std::string bytes;
    int bad_line;
    // Compared only when bad_line is 0.
    std::size_t records;
  };
  const Case cases[] = {
      {"empty", "", 0, 0},
      {"the heading alone", heading, 0, 0},
      {"comments, empty lines, CR LF", heading + "# a note\n\nA\tB\tC\tD\tE\r\n", 0, 1},
      {"a last line without its line end", heading + "A\tB\tC\tD\tE", 0, 1},
      {"another program's file", "[marks]\nA\tB\tC\tD\tE\n", 1, 0},
      {"a torn last line", heading + "A\tB\tC\tD\tE\nA\tB\tC", 3, 0},
      {"six fields", heading + "A\tB\tC\tD\tE\tF\n", 2, 0},
      {"a backslash that is no escape", heading + "A\\y\tB\tC\tD\tE\n", 2, 0},
      {"an escape cut short", heading + "A\tB\tC\tD\tE\\x4\n", 2, 0},
      {"a raw control byte", heading + "A\x01\tB\tC\tD\tE\n", 2, 0},
      {"binary",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0",
                   9),
       1, 0},
  };
  for (const Case& c : cases) {
    const ParsedMarks parsed = parse_marks(c.bytes);
    EXPECT_EQ(parsed.bad_line, c.bad_line) << c.what;
    if (c.bad_line == 0) {
      EXPECT_EQ(parsed.records.size(), c.records) << c.what;
    }
  }
}

// The directory lies two levels below the temporary one and is not made here, so a test that saves
// without creating it also shows that save makes the missing levels.
class Marks : public ::testing::Test {
 protected:
  std::string directory() const { return dir_.file("state/tavrin"); }
  std::string state_file() const { return directory() + "/BBS.marks"; }

  TempDir dir_;
};

TEST_F(Marks, AMarkLastsIntoTheNextRunAndTheDirectoryIsMadeForTheUserAlone) {
  {
    // The block ends this run before the next one starts, so what the next run knows can only come
    // from the file.
    ReadMarks run(directory());
    EXPECT_FALSE(run.is_read("BBS", record(1)));
    EXPECT_TRUE(run.set_read("BBS", record(1), true));
    // The result tells whether the mark changed, not whether it is set.
    EXPECT_FALSE(run.set_read("BBS", record(1), true)) << "read already";
    EXPECT_TRUE(run.save());
    EXPECT_TRUE(run.unsaved().empty());
  }
  struct stat st;
  ASSERT_EQ(::stat(directory().c_str(), &st), 0);
  // The mask 077 picks the permission bits of group and others; none of them may be set.
  EXPECT_EQ(st.st_mode & 077, 0u);
  ASSERT_EQ(::stat(state_file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  ReadMarks next(directory());
  EXPECT_TRUE(next.is_read("BBS", record(1)));
  EXPECT_FALSE(next.is_read("BBS", record(2)));
  EXPECT_FALSE(next.is_read("NEWS", record(1))) << "another base name, another file";
  EXPECT_FALSE(next.take_trouble());
  // Nothing is left beside the state file but its lock file.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory()))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives its entries in no fixed order, so they are sorted before the
  // comparison; the dot sorts before the B.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".BBS.marks.lock", "BBS.marks"}));
}

// Two runs at once: each writes its own marks into what the other wrote meanwhile; a mark
// taken off by one stays off, one only the other made stays on.
TEST_F(Marks, TwoRunsAtOnceKeepEachOthersMarks) {
  ReadMarks first(directory());
  ReadMarks second(directory());
  // Both runs ask before either has written, so neither has seen a mark of the other.
  EXPECT_FALSE(first.is_read("BBS", record(1)));
  EXPECT_FALSE(second.is_read("BBS", record(2)));
  first.set_read("BBS", record(1), true);
  first.set_read("BBS", record(3), true);
  ASSERT_TRUE(first.save());
  second.set_read("BBS", record(2), true);
  // By now the file holds records 1 and 3, unknown to this run when it began. Writing only its own
  // marks would drop them.
  ASSERT_TRUE(second.save());
  EXPECT_TRUE(second.is_read("BBS", record(1))) << "the other run's mark, read with the write";
  // The file holds 1, 2 and 3 at this point. The save has to take out 3 and still keep 2, which
  // came from the other run.
  first.set_read("BBS", record(3), false);
  ASSERT_TRUE(first.save());

  ReadMarks after(directory());
  EXPECT_TRUE(after.is_read("BBS", record(1)));
  EXPECT_TRUE(after.is_read("BBS", record(2)));
  EXPECT_FALSE(after.is_read("BBS", record(3)));
  const ParsedMarks parsed = parse_marks(read_file(state_file()));
  EXPECT_EQ(parsed.records, (std::vector<RecordIdentity>{record(1), record(2)}));
}

// A file that is not a state file, or not all of one, is said once and never written; the
// run's marks are kept for the run.
TEST_F(Marks, AFileNotUnderstoodIsToldOnceAndNeverWritten) {
  const std::string heading = std::string(kHeading) + "\n";
  const std::vector<std::string> files = {
      "[Marks]\nsomething=else\n",
      heading + "PROGRAM\t  101\t95/03/14\t21:05:33\tABC1234\nPROGRAM\t  10",
  };
  for (const std::string& bytes : files) {
    std::filesystem::create_directories(directory());
    write_file(state_file(), bytes);
    ReadMarks run(directory());
    EXPECT_FALSE(run.is_read("BBS", record(1)));
    const std::optional<MarksTrouble> trouble = run.take_trouble();
    ASSERT_TRUE(trouble) << bytes;
    EXPECT_EQ(trouble->kind, MarksTrouble::Kind::not_understood);
    EXPECT_EQ(trouble->failure.path, state_file());
    EXPECT_EQ(trouble->line, bytes[0] == '[' ? 1 : 3);
    EXPECT_TRUE(run.set_read("BBS", record(2), true));
    // Leaving the file alone does not count as a failed save, so the answer is true; the
    // comparison of the bytes below shows that nothing was written.
    EXPECT_TRUE(run.save());
    EXPECT_TRUE(run.is_read("BBS", record(2))) << "kept for the run";
    EXPECT_FALSE(run.take_trouble()) << "told once";
    EXPECT_EQ(read_file(state_file()), bytes);
  }
}

TEST_F(Marks, AFileThatCannotBeReadIsToldOnceAndNeverWritten) {
  std::filesystem::create_directories(state_file());  // a directory under the file's name
  ReadMarks run(directory());
  EXPECT_FALSE(run.is_read("BBS", record(1)));
  const std::optional<MarksTrouble> trouble = run.take_trouble();
  ASSERT_TRUE(trouble);
  EXPECT_EQ(trouble->kind, MarksTrouble::Kind::unreadable);
  run.set_read("BBS", record(1), true);
  run.save();
  EXPECT_TRUE(std::filesystem::is_directory(state_file()));
  // The mark set and the save after the first report must not raise the trouble again.
  EXPECT_FALSE(run.take_trouble());
}

// A write that fails keeps the marks waiting and says so once; they go out with the next
// write that can be made, and the marks of earlier runs are kept through it all.
TEST_F(Marks, AWriteThatFailsLosesNoMark) {
  {
    ReadMarks earlier(directory());
    earlier.set_read("BBS", record(1), true);
    ASSERT_TRUE(earlier.save());
  }
  const std::string before = read_file(state_file());
  ReadMarks run(directory());
  EXPECT_TRUE(run.is_read("BBS", record(1)));
  // The lock file cannot be opened: a directory stands under its name.
  std::filesystem::remove(directory() + "/.BBS.marks.lock");
  std::filesystem::create_directory(directory() + "/.BBS.marks.lock");
  run.set_read("BBS", record(2), true);
  EXPECT_FALSE(run.save());
  std::optional<MarksTrouble> trouble = run.take_trouble();
  ASSERT_TRUE(trouble);
  EXPECT_EQ(trouble->kind, MarksTrouble::Kind::not_saved);
  run.set_read("BBS", record(3), true);
  EXPECT_FALSE(run.save());
  EXPECT_FALSE(run.take_trouble()) << "told once";
  // Records 2 and 3 are both waiting, yet there is one entry: unsaved counts by base name, not by
  // mark.
  ASSERT_EQ(run.unsaved().size(), 1u);
  EXPECT_EQ(read_file(state_file()), before);

  std::filesystem::remove(directory() + "/.BBS.marks.lock");
  EXPECT_TRUE(run.save());
  EXPECT_TRUE(run.unsaved().empty());
  ReadMarks after(directory());
  // Record 1 comes from the earlier run, 2 and 3 from the two saves that failed.
  for (int n : {1, 2, 3})
    EXPECT_TRUE(after.is_read("BBS", record(n))) << n;
}

TEST_F(Marks, WithoutAPlaceTheMarksLastForTheRunAndThatIsToldOnce) {
  ReadMarks run("");
  run.set_read("BBS", record(1), true);
  // Unlike a file that is not understood, a missing place makes save answer false, and the marks
  // stay listed as unsaved.
  EXPECT_FALSE(run.save());
  EXPECT_TRUE(run.is_read("BBS", record(1)));
  std::optional<MarksTrouble> trouble = run.take_trouble();
  ASSERT_TRUE(trouble);
  EXPECT_EQ(trouble->kind, MarksTrouble::Kind::no_place);
  run.set_read("BBS", record(2), true);
  run.save();
  EXPECT_FALSE(run.take_trouble());
  EXPECT_EQ(run.unsaved().size(), 1u);
}

// Another program holding the lock, even a shared lock of a reader, never stops the run: the
// change waits, is kept for the run, and goes out with the first try after the lock is free.
TEST_F(Marks, ALockHeldElsewhereIsNeverWaitedFor) {
  for (const int how : {LOCK_EX, LOCK_SH}) {
    std::filesystem::remove_all(directory());
    std::filesystem::create_directories(directory());
    const int held = ::open((directory() + "/.BBS.marks.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, how), 0);
    ReadMarks run(directory());
    EXPECT_TRUE(run.set_read("BBS", record(1), true));
    EXPECT_FALSE(run.save());
    EXPECT_TRUE(run.busy());
    EXPECT_TRUE(run.is_read("BBS", record(1))) << "kept for the run meanwhile";
    EXPECT_FALSE(run.retry());
    EXPECT_FALSE(std::filesystem::exists(state_file()));
    EXPECT_FALSE(run.take_trouble()) << "a lock held is no trouble to tell";
    ::close(held);
    EXPECT_TRUE(run.retry());
    EXPECT_FALSE(run.busy());
    EXPECT_EQ(parse_marks(read_file(state_file())).records, std::vector<RecordIdentity>{record(1)});
  }
}

std::vector<std::string> waiting_files(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".waiting")) names.push_back(name);
  }
  return names;
}

// Held to the end, the lock keeps the marks out of the state file: they go into a file of
// their own, which the next run reads as its own marks and merges into the state file with
// its first write, marks taken off included.
TEST_F(Marks, MarksTheLockKeptOutAreMergedByTheNextRun) {
  {
    ReadMarks earlier(directory());
    earlier.set_read("BBS", record(1), true);
    earlier.set_read("BBS", record(2), true);
    ASSERT_TRUE(earlier.save());
  }
  const int held = ::open((directory() + "/.BBS.marks.lock").c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_SH), 0);
  {
    ReadMarks run(directory());
    run.set_read("BBS", record(2), false);
    run.set_read("BBS", record(3), true);
    EXPECT_FALSE(run.save());
    const ReadMarks::Kept kept = run.keep_for_next_run();
    EXPECT_TRUE(kept.lost.empty());
    ASSERT_EQ(kept.for_next_run.size(), 1u);
    EXPECT_TRUE(kept.for_next_run[0].path.starts_with(directory() + "/BBS.marks."));
    EXPECT_TRUE(run.unsaved().empty());
  }
  ASSERT_EQ(waiting_files(directory()).size(), 1u);
  {
    // While the lock is still held, a run shows them and keeps them waiting once more.
    ReadMarks second(directory());
    EXPECT_TRUE(second.is_read("BBS", record(1)));
    EXPECT_FALSE(second.is_read("BBS", record(2)));
    EXPECT_TRUE(second.is_read("BBS", record(3)));
    second.set_read("BBS", record(4), true);
    EXPECT_FALSE(second.save());
    EXPECT_EQ(second.keep_for_next_run().for_next_run.size(), 1u);
  }
  EXPECT_EQ(waiting_files(directory()).size(), 1u) << "the second keeps the first's marks too";
  ::close(held);
  ReadMarks third(directory());
  third.set_read("BBS", record(5), true);
  ASSERT_TRUE(third.save());
  EXPECT_TRUE(waiting_files(directory()).empty());
  EXPECT_EQ(parse_marks(read_file(state_file())).records,
            (std::vector<RecordIdentity>{record(1), record(3), record(4), record(5)}));
}

// A mark is one line whatever way the file wrote it: escapes of bytes that need none and
// repeats come out once, in the written form.
TEST_F(Marks, AMarkWrittenTwoWaysIsOneMark) {
  std::filesystem::create_directories(directory());
  write_file(state_file(), std::string(kHeading) +
                               "\nPROGRAM\t  101\t95/03/14\t21:05:33\tABC1234\r\n"
                               "\\x50ROGRAM\t  101\t95/03/14\t21:05:33\tABC1234\n"
                               "PROGRAM\t  101\t95/03/14\t21:05:33\tABC1234\n"
                               "A\\x5c\tB\tC\tD\tE");
  ReadMarks run(directory());
  EXPECT_TRUE(run.is_read("BBS", record(1)));
  EXPECT_TRUE(run.is_read("BBS", {"A\\", "B", "C", "D", "E"}));
  run.set_read("BBS", record(2), true);
  ASSERT_TRUE(run.save());
  EXPECT_EQ(lines_of(read_file(state_file())).size(), 4u) << read_file(state_file());
  EXPECT_EQ(parse_marks(read_file(state_file())).records,
            (std::vector<RecordIdentity>{record(1), {"A\\", "B", "C", "D", "E"}, record(2)}));
}

// A state directory others could change under the run is not used: said once, the marks
// kept for the run, nothing written there. With the sticky bit it serves, as TMP_DIR does.
TEST_F(Marks, ADirectoryOthersMayChangeIsRefusedUnlessSticky) {
  for (const bool sticky : {false, true}) {
    std::filesystem::remove_all(directory());
    std::filesystem::create_directories(directory());
    ::chmod(directory().c_str(), sticky ? 01777 : 0777);
    ReadMarks run(directory());
    EXPECT_TRUE(run.set_read("BBS", record(1), true));
    EXPECT_TRUE(run.set_read("BBS", record(2), true));
    run.save();
    EXPECT_TRUE(run.is_read("BBS", record(1)));
    EXPECT_EQ(std::filesystem::exists(state_file()), sticky);
    std::optional<MarksTrouble> trouble = run.take_trouble();
    if (sticky) {
      EXPECT_FALSE(trouble);
      continue;
    }
    ASSERT_TRUE(trouble);
    EXPECT_EQ(trouble->kind, MarksTrouble::Kind::refused_place);
    EXPECT_EQ(trouble->failure.path, directory());
    EXPECT_FALSE(run.is_read("NEWS", record(1)));
    EXPECT_FALSE(run.take_trouble()) << "told once, for every base name";
  }
}

TEST_F(Marks, AStateFileOverTheCapIsToldAndLeftAlone) {
  std::filesystem::create_directories(directory());
  write_file(state_file(), std::string(kHeading) + "\n");
  std::filesystem::resize_file(state_file(), kLargestMarksFile + 1);
  ReadMarks run(directory());
  EXPECT_FALSE(run.is_read("BBS", record(1)));
  const std::optional<MarksTrouble> trouble = run.take_trouble();
  ASSERT_TRUE(trouble);
  EXPECT_EQ(trouble->kind, MarksTrouble::Kind::too_large);
  run.set_read("BBS", record(1), true);
  run.save();
  EXPECT_EQ(std::filesystem::file_size(state_file()), kLargestMarksFile + 1);
  EXPECT_FALSE(run.take_trouble());
}

TEST(MarksFile, ARecordsDateIsItsDayNearestBeforeThisYear) {
  struct Case {
    const char* date;
    int this_year;
    std::optional<long> day;
  };
  const Case cases[] = {
      {"70/01/01", 2027, 0},
      {"00/03/01", 2027, 11017},  // 2000 is a leap year: 10957 + 31 + 29
      {"95/03/14", 2027, 9203},
      {"27/01/03", 2027, 20821},
      {"37/12/31", 2027, 24836},   // ten years ahead is still this century
      {"38/01/01", 2027, -11688},  // beyond that, the century before
      {"95/03/14", 1996, 9203},
      {"05/01/01", 1996, 12784},  // 2005: within the ten years after
      {"95/13/01", 2027, std::nullopt},
      {"95/03/00", 2027, std::nullopt},
      {"9x/03/14", 2027, std::nullopt},
      {"95-03-14", 2027, std::nullopt},
      {"95/03/1", 2027, std::nullopt},
      {"", 2027, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(record_day(c.date, c.this_year), c.day) << c.date << " in " << c.this_year;
}

// A state file written again leaves out the marks of records dated longer before its newest
// record than the lifetime (before the run's day, where a record is dated later); the run
// itself keeps them, and a line whose date is none stays.
TEST_F(Marks, AWriteLeavesOutTheMarksOfRecordsTooOld) {
  const auto dated = [](std::string date, int n) {
    return RecordIdentity{"PROGRAM", "  " + std::to_string(n), std::move(date), "21:05:33",
                          "ABC1234"};
  };
  const RecordIdentity undated = dated("", 1);
  const RecordIdentity long_date = dated("94/02/06 ", 6);  // no YY/MM/DD: it stays
  const RecordIdentity ancient = dated("80/01/01", 2);
  const LocalDateTime today{.year = 2027, .month = 1, .day = 3};
  struct Case {
    const char* what;
    int days;
    std::vector<RecordIdentity> file;  // what the file holds before the run
    RecordIdentity set;                // the run's mark, the newest
    std::vector<RecordIdentity> written;
  };
  const Case cases[] = {
      {"a log of long ago: counted from its newest record",
       400,
       {dated("94/02/06", 3), dated("94/02/07", 4), undated, long_date},
       dated("95/03/14", 5),
       {dated("94/02/07", 4), undated, long_date, dated("95/03/14", 5)}},
      {"a record dated after today: counted from today",
       400,
       {dated("25/11/28", 3), dated("25/11/29", 4)},
       dated("31/05/05", 5),
       {dated("25/11/29", 4), dated("31/05/05", 5)}},
      {"0 keeps every mark",
       0,
       {dated("94/02/06", 3), undated},
       dated("26/12/31", 5),
       {dated("94/02/06", 3), undated, dated("26/12/31", 5), ancient}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directories(directory());
    ::chmod(directory().c_str(), 0700);
    write_file(state_file(), format_marks(c.file));
    {
      ReadMarks run(directory(), {.days = c.days, .today = today});
      EXPECT_TRUE(run.is_read("BBS", c.file.front()));
      EXPECT_TRUE(run.set_read("BBS", c.set, true));
      ASSERT_TRUE(run.save());
      EXPECT_TRUE(run.is_read("BBS", c.file.front())) << "the run keeps what it read";
      EXPECT_TRUE(run.set_read("BBS", ancient, true));
      ASSERT_TRUE(run.save());
      EXPECT_TRUE(run.is_read("BBS", ancient)) << "nor loses an old one it set";
    }
    EXPECT_EQ(parse_marks(read_file(state_file())).records, c.written);
    std::filesystem::remove(state_file());
  }
}

TEST(MarkLinesTable, FindsEveryLineAddedAndNoOther) {
  MarkLines lines;
  for (int i = 0; i < 5000; ++i)
    EXPECT_TRUE(lines.add("mark " + std::to_string(i)));
  EXPECT_FALSE(lines.add("mark 17"));
  EXPECT_EQ(lines.size(), 5000u);
  for (int i = 0; i < 5000; ++i)
    ASSERT_TRUE(lines.contains("mark " + std::to_string(i))) << i;
  EXPECT_FALSE(lines.contains("mark 5000"));
  EXPECT_FALSE(lines.contains("mark")) << "a line's beginning is not the line";
  lines.adopt("b\na\nb\nc\na\n");
  EXPECT_EQ(lines.text(), "b\na\nc\n");
  EXPECT_EQ(lines.line(2), "c\n");
}

}  // namespace
}  // namespace tavrin
