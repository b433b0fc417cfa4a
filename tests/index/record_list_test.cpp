#include "index/record_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::dos_lines;
using testing::TempDir;
using testing::write_file;

// Records made here share sig, date and time, so two of them have the same identity exactly when
// num and sender are equal, blanks in num included.
ArticleRecord record(std::string num, std::string title, std::string sender = "SLV01234") {
  ArticleRecord r;
  r.sig = "PROGRAM";
  r.num = std::move(num);
  r.date = "99/12/08";
  r.time = "21:00:00";
  r.sender_id = std::move(sender);
  r.title = std::move(title);
  return r;
}

ArticleIndex log_of(std::vector<ArticleRecord> records) {
  ArticleIndex index;
  for (ArticleRecord& r : records)
    index.append(std::move(r));
  return index;
}

// Each listed record as "log:title".
std::vector<std::string> listed(const RecordList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.article_count; ++i)
    out.push_back(std::to_string(list[i].log) + ":" + list[i].title.str());
  return out;
}

TEST(RecordList, TheLogsInTheirOrderEachRecordListedOnce) {
  ArticleRecord again = record("  121", "listed again the next day");
  again.log_pos = 999;  // another place in another log: the same record all the same
  again.line_no = 40;
  std::vector<ArticleIndex> logs;
  logs.push_back(log_of({record("  121", "first"), record("  122", "second")}));
  // A log's own repeats stay, as a single log shows them.
  logs.push_back(log_of({record("  123", "third"), record("  123", "third"), again}));
  // "  122" comes from the first log, not the one just before, so a record has to be compared with
  // all earlier logs.
  logs.push_back(log_of({record("  122", "second again"), record("  124", "fourth")}));
  const RecordList list(std::move(logs));
  EXPECT_EQ(listed(list),
            (std::vector<std::string>{"0:first", "0:second", "1:third", "1:third", "2:fourth"}));
  EXPECT_EQ(list.log_count(), 3);
  // The index of a log counts only what stays listed: the second log came with three records and
  // lost "  121", the third came with two and lost "  122".
  EXPECT_EQ(list.log_index(1).article_count, 2);
  EXPECT_EQ(list.log_index(2).article_count, 1);
}

// Logs of every size around the blocks the list finds its records by, empty ones among them
// (a log named twice lists nothing the second time): each number finds its own record.
TEST(RecordList, EachNumberFindsItsRecordAcrossLogsOfEverySize) {
  const int sizes[] = {0, 3, 0, 0, 130, 1, 64, 0, 63, 65, 1, 1, 1, 200, 0};
  std::vector<ArticleIndex> logs;
  std::vector<std::string> want;
  int n = 0;
  for (std::size_t log = 0; log < std::size(sizes); ++log) {
    std::vector<ArticleRecord> records;
    for (int k = 0; k < sizes[log]; ++k, ++n) {
      records.push_back(record(std::to_string(n), "r" + std::to_string(n)));
      want.push_back(std::to_string(log) + ":r" + std::to_string(n));
    }
    logs.push_back(log_of(std::move(records)));
  }
  RecordList list(std::move(logs));
  EXPECT_EQ(list.article_count, n);
  EXPECT_EQ(listed(list), want);
  // The numbering made again after a log's index changed.
  list.log_index(1).records.pop_back();
  --list.log_index(1).article_count;
  list.count();
  want.erase(want.begin() + 2);
  EXPECT_EQ(listed(list), want);
}

TEST(RecordList, EveryFieldOfTheIdentityTellsARecordOfALaterLogFromAnEarlierOne) {
  const ArticleRecord first = record("    3", "first");
  const auto changed = [&](void (*change)(ArticleRecord&)) {
    ArticleRecord r = first;
    // The new title shows in the result which of the two records was listed; it does not by itself
    // make the record a different one.
    r.title = "later";
    change(r);
    return r;
  };
  const ArticleRecord later[] = {
      changed([](ArticleRecord& r) { r.sig = "GAMES"; }),
      changed([](ArticleRecord& r) { r.num = "    4"; }),
      // The same number with its blanks otherwise: the number as the log holds it.
      changed([](ArticleRecord& r) { r.num = "3"; }),
      changed([](ArticleRecord& r) { r.date = "99/12/09"; }),
      changed([](ArticleRecord& r) { r.time = "21:00:01"; }),
      changed([](ArticleRecord& r) { r.sender_id = "SLV99999"; }),
  };
  for (const ArticleRecord& other : later) {
    std::vector<ArticleIndex> logs;
    logs.push_back(log_of({first}));
    logs.push_back(log_of({other}));
    const RecordList list(std::move(logs));
    EXPECT_EQ(listed(list), (std::vector<std::string>{"0:first", "1:later"}));
  }
  // Only the title, the handle and the places differ: listed once.
  ArticleRecord same = first;
  same.title = "later";
  same.handle = "JIRO";
  same.extra = "(extra)";
  std::vector<ArticleIndex> logs;
  logs.push_back(log_of({first}));
  logs.push_back(log_of({same}));
  EXPECT_EQ(listed(RecordList(std::move(logs))), std::vector<std::string>{"0:first"});
}

TEST(RecordList, ManyLogsOfManyRecords) {
  // Each log repeats the last half of the one before and adds as many of its own; empty logs
  // stand among them. Logs of a few hundred records, and of thousands each (the numbers stay
  // within the five bytes of theirs).
  for (const int own : {200, 3000}) {
    SCOPED_TRACE(own);
    std::vector<ArticleIndex> logs;
    std::vector<int> log_of_number;
    for (int log = 0, first = 0; log < 30; ++log) {
      if (log % 7 == 3) {
        logs.emplace_back();
        continue;
      }
      std::vector<ArticleRecord> records;
      for (int n = first - own / 2; n < first + own; ++n) {
        if (n >= 0) records.push_back(record(std::to_string(n), std::to_string(n)));
      }
      logs.push_back(log_of(std::move(records)));
      log_of_number.insert(log_of_number.end(), static_cast<std::size_t>(own), log);
      first += own;
    }
    const RecordList list(std::move(logs));
    ASSERT_EQ(list.article_count, static_cast<int>(log_of_number.size()));
    for (int i = 0; i < list.article_count; ++i) {
      ASSERT_EQ(list[i].title, std::to_string(i));
      ASSERT_EQ(list[i].log, log_of_number[static_cast<std::size_t>(i)]);
    }
  }
}

TEST(RecordList, CountedAgainAfterALogsIndexChanged) {
  std::vector<ArticleIndex> logs(2);
  RecordList list(std::move(logs));
  EXPECT_EQ(list.article_count, 0);
  EXPECT_FALSE(list.sig_file_has_entries());
  list.log_index(1).append(record("    1", "one"));
  // Set on one of the two logs only: a single log with entries is enough for the whole list to
  // report them.
  list.log_index(1).sig_file_has_entries = true;
  // The totals are read again only after this call, which takes in what was changed through
  // log_index.
  list.count();
  ASSERT_EQ(list.article_count, 1);
  EXPECT_EQ(list[0].title, "one");
  EXPECT_TRUE(list.sig_file_has_entries());
}

// The list made again after a log changed: each record where the record of its identity
// stands now, a repeat where the same repeat does, -1 for one the logs no longer hold.
TEST(RecordsMoved, EachRecordToTheOneOfItsIdentityInTheNewList) {
  std::vector<ArticleIndex> before;
  before.push_back(log_of({record("    1", "one"), record("    2", "two"), record("    2", "two"),
                           record("    3", "three")}));
  before.push_back(log_of({record("    4", "four")}));
  std::vector<ArticleIndex> after;
  after.push_back(
      log_of({record("    9", "new"), record("    3", "three, anew"), record("    2", "two")}));
  after.push_back(log_of({record("    4", "four"), record("    1", "one", "SLV99999")}));
  EXPECT_EQ(records_moved(RecordList(std::move(before)), RecordList(std::move(after))),
            (std::vector<int>{-1, 2, -1, 1, 3}));
}

TEST(ResolveHandlesOfLogs, EachLogFromTheIdFileOfItsBaseNameReadOnce) {
  TempDir dir;
  write_file(dir.file("BBS.ID"), dos_lines({"ABC1234 TARO", "XYZ9876 HANAKO"}));
  write_file(dir.file("NET.ID"), dos_lines({"ABC1234 JIRO"}));
  std::vector<ArticleIndex> logs;
  logs.push_back(log_of({record("1", "a", "ABC1234"), record("2", "b", "XYZ9876")}));
  logs.push_back(log_of({record("3", "c", "ABC1234"), record("4", "d", "XYZ9876")}));
  logs.push_back(log_of({record("5", "e", "ABC1234"), record("6", "f", "")}));
  // Paths pair with logs by position, so the first and third logs share one file. The handles are
  // written into the records of logs itself, where the lambda below reads them.
  resolve_handles_of_logs(logs, {dir.file("BBS.ID"), dir.file("NET.ID"), dir.file("BBS.ID")});
  const auto handles = [&](int log) {
    std::vector<std::string> out;
    for (const ArticleRecord& r : logs[static_cast<std::size_t>(log)].records)
      out.push_back(r.handle.str());
    return out;
  };
  // ABC1234 is TARO here but JIRO in the next log: a handle found for one file must not carry over
  // to a log that uses another.
  EXPECT_EQ(handles(0), (std::vector<std::string>{"TARO", "HANAKO"}));
  // A sender the file does not name keeps the sender ID.
  EXPECT_EQ(handles(1), (std::vector<std::string>{"JIRO", "XYZ9876"}));
  // A record without a sender ID gets no handle.
  EXPECT_EQ(handles(2), (std::vector<std::string>{"TARO", ""}));
}

}  // namespace
}  // namespace tavrin
