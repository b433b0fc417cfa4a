/*
 * Checks the work file that holds a quoted article, from its header and time stamp to the bytes on
 * disk and the directory it lives in. quote_header and time_stamp_line build text with LF endings;
 * write_quote_file puts the header and the article's text into the work file with CRLF, and
 * write_article_file puts the text alone under the same name. Most cases read that file back and
 * compare it byte for byte. The last tests replace or plant entries in directories, to show that
 * the run writes to its own directory and hands on a path only while it still leads to its own
 * file.
 */
#include "requests/quote_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "index/log_parser.hpp"
#include "platform/fatal_error.hpp"
#include "platform/work_directory.hpp"
#include "request_fixture.hpp"
#include "requests/time_stamp.hpp"

namespace tavrin {
namespace {

using testing::dos_lines;
using testing::read_file;
using testing::RequestFixture;
using testing::TempDir;
using testing::write_file;

const std::string kSeparator = std::string(79, '-');

// Text as a DOS text file holds it.
std::string on_disk(const std::string& text) {
  // Puts a CR before each LF and leaves other bytes alone. The input has to have bare LF endings,
  // as quote_header gives them; a CRLF would gain a second CR.
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(TimeStamp, RightAlignedIn74Columns) {
  struct Case {
    LocalDateTime now;
    const char* handle;
    std::string line;
  };
  // The numbers are year, month from 1, day, weekday from Sunday as 0, hour and minute. Date, time
  // and the three blanks after them take 27 columns and the handle is added to that: 47 blanks +
  // 27 make 74 without a handle, 43 + 27 + 4 with TARO, 28 + 27 + 19 with the longest one. The
  // newline is the 75th byte.
  const Case cases[] = {
      {{1995, 1, 6, 5, 9, 7}, "", std::string(47, ' ') + "Jan 06, 1995 (Fri) 09:07   \n"},
      {{1995, 1, 6, 5, 9, 7}, "TARO", std::string(43, ' ') + "Jan 06, 1995 (Fri) 09:07   TARO\n"},
      {{1995, 3, 14, 2, 21, 5}, "TARO", std::string(43, ' ') + "Mar 14, 1995 (Tue) 21:05   TARO\n"},
      {{2024, 12, 31, 2, 0, 0}, "", std::string(47, ' ') + "Dec 31, 2024 (Tue) 00:00   \n"},
      {{1995, 7, 9, 0, 23, 59},
       "ABCDEFGHIJKLMNOPQRS",
       std::string(28, ' ') + "Jul 09, 1995 (Sun) 23:59   ABCDEFGHIJKLMNOPQRS\n"},
      {{999, 5, 1, 6, 1, 2}, "", std::string(47, ' ') + "May 01, 0999 (Sat) 01:02   \n"},
      // A double-byte handle keeps its bytes.
      {{1995, 1, 6, 5, 9, 7},
       "\x91\xBE\x98Y",
       std::string(43, ' ') + "Jan 06, 1995 (Fri) 09:07   \x91\xBE\x98Y\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = time_stamp_line(c.now, c.handle);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(line.size(), 75u);
  }
}

TEST(QuoteHeader, FieldsInTheirWidths) {
  ArticleRecord record;
  record.sig = "PROGRAM";
  record.num = "123";
  record.date = "95/03/14";
  record.time = "21:05:33";
  record.sender_id = "ABC1234";
  record.handle = "TARO";
  record.title = "Hello world";
  // The SIG name is padded to 24 columns and the number right-aligned in 5, which gives 74
  // columns. On the next line the ID is padded to 8, with two blanks before TITLE.
  const std::string first =
      "SIG:[ PROGRAM                  ]   NUM:  123  DATE:95/03/14  TIME:21:05:33";
  EXPECT_EQ(first.size(), 74u);
  EXPECT_EQ(quote_header(record),
            kSeparator + "\n" + first + "\nID:ABC1234   TITLE:Hello world\n" + kSeparator + "\n");

  // The SIG name is cut at 24 bytes, the rest never: each field at its widest is whole.
  record.sig = std::string(25, 'S');
  record.num = "12345";
  record.sender_id = "ABCDEFGH";
  record.title = std::string(45, 'T');
  EXPECT_EQ(quote_header(record),
            kSeparator + "\nSIG:[ " + std::string(24, 'S') +
                " ]   NUM:12345  DATE:95/03/14  TIME:21:05:33\nID:ABCDEFGH  TITLE:" +
                std::string(45, 'T') + "\n" + kSeparator + "\n");
}

TEST(WriteQuoteFile, TheWorkedExampleByteForByte) {
  RequestFixture f;
  const std::string header_0 = dos_lines({
      kSeparator,
      "SIG:[ PROGRAM                  ]   NUM:  123  DATE:95/03/14  TIME:21:05:33",
      "ID:ABC1234   TITLE:Hello world",
      kSeparator,
  });
  struct Case {
    int slot;
    std::string quote;
  };
  const Case cases[] = {
      {0, header_0 + "First line of the article.\r\n"},
      {1, dos_lines({kSeparator,
                     "SIG:[ ** MAIL **               ]   NUM:   45  DATE:95/03/15  TIME:08:10:00",
                     "ID:XYZ9876   TITLE:Meeting", kSeparator, "Text of the mail."})},
      {2, dos_lines({kSeparator,
                     "SIG:[ PROGRAM                  ]   NUM:  124  DATE:95/03/16  TIME:12:00:00",
                     "ID:ABC1234   TITLE:Second topic", kSeparator, "Text."})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    // All three slots go to one work file in turn, so bytes left over from a longer quote before
    // would fail the comparison.
    write_quote_file(*f.log, (*f.index)[c.slot], *f.work);
    EXPECT_EQ(read_file(f.quote_file()), c.quote);
  }
}

TEST(WriteQuoteFile, LongLinesAndWhereTheTextStops) {
  const std::string x80(80, 'x');
  const std::string y20(20, 'y');
  const std::string data = "  123  95/03/14 21:05:33 ABC1234   Hello world";
  struct Case {
    const char* name;
    std::string after_data;  // the log after the data line
    std::string text;        // what the quote holds after its header
  };
  // A line is read in pieces of at most 80 bytes, and a marker is looked for at the start of each
  // piece. So 80 x followed by -NUM-x ends the text after the 80 x, whose newline never comes,
  // while 80 x and 20 y are joined again without a break.
  const Case cases[] = {
      {"a line of 100 bytes is copied whole, in two pieces", x80 + y20 + "\r\n-NUM-\r\n",
       x80 + y20 + "\r\n"},
      {"a marker in bytes 81 onward stops the copy after 80, without newline",
       "first\r\n" + x80 + "-NUM-x\r\nmore\r\n", "first\r\n" + x80},
      {"a marker first: the header alone", "\"#;\r\nmore\r\n", ""},
      {"to the end of the log, a last line without newline left out", "one\r\ntwo", "one\r\n"},
      {"bytes as they stand", "\tA\x81\x40\x1B[1m\r\n", "\tA\x81\x40\x1B[1m\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestFixture f(
        dos_lines({"\";PROGRAM\"", "-NUM-  -R.DATE- -R.TIME- -SENDER-  -TEXT-", data}) +
        c.after_data);
    // Fatal, because the steps below use record 0; it also shows that the text after the data line
    // added no article.
    ASSERT_EQ(f.index->article_count, 1);
    write_quote_file(*f.log, (*f.index)[0], *f.work);
    EXPECT_EQ(read_file(f.quote_file()), on_disk(quote_header((*f.index)[0])) + c.text);
  }
}

TEST(WriteQuoteFile, ATelegramHasNoTextInTheLog) {
  RequestFixture f;
  ArticleRecord telegram = (*f.index)[0];
  telegram.sig = kTelegramMarker;
  telegram.log_pos = 0;
  // The marker in the SIG name alone makes the difference: the header is written as for an article
  // and no text follows it.
  write_quote_file(*f.log, telegram, *f.work);
  EXPECT_EQ(read_file(f.quote_file()), on_disk(quote_header(telegram)));
}

TEST(WriteQuoteFile, FailuresEndTheRun) {
  RequestFixture f;
  try {
    // Takes the directory out of the fixture and removes it from disk, so the work file can no
    // longer be created. The note has to name that file.
    WorkDirectory gone = std::move(*f.work);
    gone.remove();
    write_quote_file(*f.log, (*f.index)[0], gone);
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code, kFatalFileNotOpened);
    EXPECT_NE(error.note.find("@TAVRIN@.TMP"), std::string::npos) << error.note;
  }
  // A second fixture, since the first one's work directory is gone.
  RequestFixture g;

  ArticleRecord lost = (*g.index)[0];
  // A negative position stands for an article whose text cannot be found. The error comes after
  // the work file is created but before the header reaches it, so the file is left empty.
  lost.log_pos = -1;
  try {
    write_quote_file(*g.log, lost, *g.work);
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code, kFatalArticleNotFound);
  }
  EXPECT_EQ(read_file(g.quote_file()), "") << "the work file exists, empty";
}

TEST(WriteArticleFile, TheTextAlone) {
  RequestFixture f;
  write_quote_file(*f.log, (*f.index)[1], *f.work);
  // Replaces the quote of another article written just before: neither its header nor its text may
  // remain.
  write_article_file(*f.log, (*f.index)[0], *f.work);
  EXPECT_EQ(read_file(f.quote_file()), "First line of the article.\r\n");
  write_article_file(*f.log, (*f.index)[2], *f.work);
  EXPECT_EQ(read_file(f.quote_file()), "Text.\r\n");
}

// A link planted under a work file's name in a TMP_DIR that others can write (with the sticky
// bit, as /tmp): the run writes its work files in its own directory and never touches the
// link or what it names.
TEST(WorkFiles, ALinkPlantedInTmpDirIsLeftAlone) {
  RequestFixture f;
  TempDir shared;
  std::filesystem::permissions(shared.path(),
                               std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  write_file(shared.file("victim"), "precious");
  std::filesystem::create_symlink(shared.file("victim"), shared.file("@TAVRIN@.TMP"));
  std::filesystem::create_symlink(shared.file("victim"), shared.file("@TAVRIN@.SIG"));
  f.config.tmp_path = shared.file("@TAVRIN@.TMP");
  f.config.sig_list_path = shared.file("@TAVRIN@.SIG");

  FileFailure failure;
  std::optional<WorkDirectory> work = WorkDirectory::create(tmp_dir_prefix(f.config), failure);
  ASSERT_TRUE(work) << failure.text();
  RunPaths paths = make_run_paths(f.config, f.names);
  // The paths made from the settings still point into the shared directory; this step moves the
  // quote file and the SIG list into the run's own, and has to come before either path is used.
  place_work_files(paths, work->path());
  EXPECT_EQ(paths.quote_file, work->file("@TAVRIN@.TMP"));
  EXPECT_EQ(paths.sig_list, work->file("@TAVRIN@.SIG"));

  ArticleIndex index;
  // The parse has to start at the beginning of the log, wherever earlier reads left the position.
  f.log->seek(0);
  std::optional<DosTextWriter> sig_list = work->create_file("@TAVRIN@.SIG", failure);
  ASSERT_TRUE(sig_list);
  parse_capture_log(*f.log, ParseSettings{&*sig_list, paths.id_file, true}, index);
  // Closed before the list is read back below, so that all of it is on disk.
  ASSERT_TRUE(sig_list->close());
  write_quote_file(*f.log, index[0], *work);
  // Records 0 and 2 are both of PROGRAM, yet the list names it once.
  EXPECT_EQ(read_file(paths.sig_list), "\";PROGRAM\"\r\n");
  EXPECT_EQ(quote_file_for_child(*work, paths.quote_file), paths.quote_file);
  work->remove();

  // Opening either planted name for writing would have followed the link and overwritten this
  // text.
  EXPECT_EQ(read_file(shared.file("victim")), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(shared.file("@TAVRIN@.TMP")));
  EXPECT_TRUE(std::filesystem::is_symlink(shared.file("@TAVRIN@.SIG")));
}

// The run's directory moved away and another put under its name, between the quote and the
// editor: the editor is not given the other one's file.
TEST(WorkFiles, AQuoteWhosePathNoLongerLeadsToItIsNotShown) {
  RequestFixture f;
  write_quote_file(*f.log, (*f.index)[0], *f.work);
  // This path ends in '/', which is why file names are appended to it directly below, while moved
  // needs a slash of its own.
  const std::string dir = f.work->path();
  const std::string moved = f.dir.file("moved");
  std::filesystem::rename(dir, moved);
  std::filesystem::create_directory(dir);
  write_file(dir + "@TAVRIN@.TMP", "theirs");
  try {
    // A file of the right name does exist at this path, so a check for existence would pass; the
    // call has to notice that it is not the file the run wrote.
    quote_file_for_child(*f.work, f.quote_file());
    FAIL() << "the path was given on";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code, kFatalFileNotOpened);
  }
  EXPECT_EQ(read_file(dir + "@TAVRIN@.TMP"), "theirs");
  EXPECT_EQ(read_file(moved + "/@TAVRIN@.TMP").substr(0, 79), kSeparator) << "the quote itself";
}

}  // namespace
}  // namespace tavrin
