/*
 * Checks how parse_capture_log turns a captured host log into article records, the list of SIG
 * header lines and handles looked up in the ID file. Small helpers build log lines by column,
 * counted from 0, and parse_bytes writes them to a temporary directory, runs the parser over a
 * real reader and writer, and hands back the index, the bytes of the SIG list and the place where
 * reading stopped. Tests that need the reader afterwards, a start in mid-file or no SIG list set
 * up the parser themselves. The expected positions and line numbers are worked out from the
 * lengths of the lines, so changing a helper's columns shifts them too.
 */
#include "index/log_parser.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/file_names.hpp"
#include "support/test_support.hpp"

namespace tavrin {

// Ties the fields by reference, so that two records compare as tuples and a failure prints the
// values; the result is good only while the record lives. title_cut is not among them, and a test
// that cares about it must check it separately.
static auto fields(const ArticleRecord& r) {
  return std::tie(r.sig, r.num, r.date, r.time, r.sender_id, r.handle, r.title, r.extra, r.log_pos,
                  r.line_no);
}

namespace {

using testing::dos_lines;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// The blanks before the last word are what tell the layouts apart. Here -SENDER- ends before
// column 33 and two blanks follow, so the title starts at column 35, under -TEXT-.
constexpr std::string_view kNarrow = "-NUM-  -R.DATE- -R.TIME- -SENDER-  -TEXT-";
constexpr std::string_view kNarrowContents = "-NUM-  -R.DATE- -R.TIME- -SENDER-  -CONTENTS-";
// Ten blanks after -SENDER- put -TEXT- at column 43. The room this opens holds the extra field in
// columns 35 to 41, then one separating blank in column 42.
constexpr std::string_view kWide = "-NUM-  -R.DATE- -R.TIME- -SENDER-          -TEXT-";
constexpr std::string_view kWideContents = "-NUM-  -R.DATE- -R.TIME- -SENDER-          -CONTENTS-";
constexpr std::string_view kMail = "-NUM-  -R.DATE- -R.TIME- -SENDER-  -MAIL-";
constexpr std::string_view kTelegram = "-NUM-  -R.DATE- -R.TIME- -SENDER-  -TELEGRAM-";

// A string_view has to become a string before it can be joined to other text with +.
std::string str(std::string_view s) {
  return std::string(s);
}

// A data line: NUM, date, time and an 8-byte sender column, then from column 33 the rest.
std::string data_line(std::string_view num, std::string_view sender, std::string_view from33) {
  // NUM is expected to be 5 bytes wide: 5 and the 20 bytes of date, time and blanks put the sender
  // at column 25, where the parser looks for it. A shorter NUM would shift every later field.
  std::string line = str(num) + "  95/03/14 21:05:33 " + str(sender);
  // Pads a short sender with blanks and cuts a long one, so that from33 starts at column 33
  // whatever the sender's length.
  line.resize(33, ' ');
  return line + str(from33);
}
// A narrow, mail or telegram data line with its title at column 35.
std::string data_line(std::string_view num, std::string_view title) {
  // The two blanks fill columns 33 and 34. A title that itself begins with "*" therefore has it in
  // column 35, where it does not make the line one to pass over.
  return data_line(num, "ABC1234", "  " + str(title));
}
// A line with "*" in column 34, as the host lists an article that is passed over.
std::string starred(std::string_view text = "passed over") {
  // Mail and telegram headings do not heed the "*", so under them the same line gives a record
  // whose title is the text from column 35 on.
  return data_line("  122", "DEF5678", " *" + str(text));
}

// What is left of one run once its temporary directory is gone: the SIG list is held as bytes and
// the index is owned here, so nothing refers to the deleted files.
struct Parsed {
  std::unique_ptr<ArticleIndex> index = std::make_unique<ArticleIndex>();
  std::string sig_list;
  std::int64_t stopped_at = 0;  // the log's position when the parser returned
  const ArticleRecord& operator[](int i) const { return (*index)[i]; }
  int count() const { return index->article_count; }
};

// Tests fill this by position, as in {true, dos_lines(...)}, so the order of the members matters.
// Without id_file no BBS.ID is written and each handle falls back to the sender ID. A max_records
// of 0 sets no limit.
struct Options {
  bool teleg = true;
  std::optional<std::string> id_file;
  int max_records = 0;
};

// Runs the parser over exactly these bytes, so that a test can leave out the last newline or place
// a line break where it likes. The files are deleted when dir goes out of scope, so everything a
// test needs is copied into the result first.
Parsed parse_bytes(const std::string& log_bytes, const Options& options = {}) {
  TempDir dir;
  write_file(dir.file("BBS.LOG"), log_bytes);
  if (options.id_file) write_file(dir.file("BBS.ID"), *options.id_file);
  std::optional<DosTextWriter> sig_list = DosTextWriter::create(dir.file("@TAVRIN@.SIG"));
  ParseSettings settings{&*sig_list, dir.file("BBS.ID"), options.teleg, nullptr,
                         options.max_records};
  std::optional<DosTextReader> log = DosTextReader::open(dir.file("BBS.LOG"));
  Parsed parsed;
  if (!log) {
    // The ASSERT macros return without a value and so cannot stand in a function that returns
    // Parsed. This records the failure and hands back an empty index, on which a test's own count
    // check then stops.
    ADD_FAILURE() << "log not written";
    return parsed;
  }
  parse_capture_log(*log, settings, *parsed.index);
  // Taken before anything else moves the reader, since the tests of max_records compare it with
  // the log_pos of the last record.
  parsed.stopped_at = log->tell();
  // The list is closed before it is read back, so that the comparison sees the finished file.
  EXPECT_TRUE(sig_list->close());
  parsed.sig_list = read_file(dir.file("@TAVRIN@.SIG"));
  return parsed;
}

// The views may point into temporary strings of the call, since those live until the whole call
// has returned and dos_lines copies the bytes before that.
Parsed parse_lines(std::initializer_list<std::string_view> lines, const Options& options = {}) {
  return parse_bytes(dos_lines(lines), options);
}

// Builds an expected record. It has no parameter for title_cut, which keeps its default.
ArticleRecord record(std::string sig, std::string num, std::string date, std::string time,
                     std::string sender_id, std::string handle, std::string title,
                     std::string extra, std::int64_t log_pos, std::int64_t line_no) {
  ArticleRecord r;
  r.sig = std::move(sig);
  r.num = std::move(num);
  r.date = std::move(date);
  r.time = std::move(time);
  r.sender_id = std::move(sender_id);
  r.handle = std::move(handle);
  r.title = std::move(title);
  r.extra = std::move(extra);
  r.log_pos = log_pos;
  r.line_no = line_no;
  return r;
}

void expect_record(const ArticleRecord& actual, const ArticleRecord& expected) {
  EXPECT_EQ(fields(actual), fields(expected));
}

// One log with each main kind of line: a SIG header, a line passed over, and a narrow, a mail and
// a wide article. It keeps its own reader instead of using parse_bytes, because the end of the
// test seeks in the same open log.
TEST(ParseCaptureLog, TheWorkedExample) {
  const std::vector<std::string> lines = {
      "\";PROGRAM\"",
      str(kNarrow),
      "  122  95/03/13 10:00:00 DEF5678  *passed over",
      "  123  95/03/14 21:05:33 ABC1234   Hello world",
      "First line of the article.",
      str(kMail),
      "   45  95/03/15 08:10:00 XYZ9876   Meeting",
      "Text of the mail.",
      str(kWide),
      "  124  95/03/16 12:00:00 ABC1234   (extra) Second topic",
      "Text.",
  };
  std::string log;
  std::vector<std::int64_t> line_start;  // line_start[n] is where line n (from 1) begins
  line_start.push_back(-1);
  for (const std::string& line : lines) {
    line_start.push_back(static_cast<std::int64_t>(log.size()));
    // The two bytes of CR LF count in the positions, although the reader hands them back as a
    // single newline.
    log += line + "\r\n";
  }
  TempDir dir;
  write_file(dir.file("BBS.LOG"), log);
  write_file(dir.file("BBS.ID"), dos_lines({"ABC1234 TARO"}));
  std::optional<DosTextWriter> sig_list = DosTextWriter::create(dir.file("@TAVRIN@.SIG"));
  const ParseSettings settings{&*sig_list, dir.file("BBS.ID"), true};

  // The file was written as BBS.LOG. Opening it in lower case succeeds on a file system that tells
  // case apart only if the reader looks names up without regard to case.
  std::optional<DosTextReader> reader = DosTextReader::open(dir.file("bbs.log"));
  ASSERT_TRUE(reader.has_value());
  ArticleIndex index;
  parse_capture_log(*reader, settings, index);
  ASSERT_TRUE(sig_list->close());

  ASSERT_EQ(index.article_count, 3);
  EXPECT_TRUE(index.sig_file_has_entries);
  expect_record(index[0], record("PROGRAM", "  123", "95/03/14", "21:05:33", "ABC1234", "TARO",
                                 "Hello world", "", line_start[5], 4));
  // A mail carries the mail marker in place of a SIG name, and XYZ9876 has no line in the ID file,
  // so its handle is the sender ID.
  expect_record(index[1], record("** MAIL **", "   45", "95/03/15", "08:10:00", "XYZ9876",
                                 "XYZ9876", "Meeting", "", line_start[8], 7));
  expect_record(index[2], record("PROGRAM", "  124", "95/03/16", "12:00:00", "ABC1234", "TARO",
                                 "Second topic", "(extra)", line_start[11], 10));
  EXPECT_EQ(read_file(dir.file("@TAVRIN@.SIG")), "\";PROGRAM\"\r\n");

  // The log stays open, and each log_pos leads back to the text of its article.
  const char* first_text_line[] = {"First line of the article.\n", "Text of the mail.\n",
                                   "Text.\n"};
  // Going from the last article to the first makes each seek go backwards, so reading on from
  // where the parser stopped could not pass for a correct position.
  for (int i = 2; i >= 0; --i) {
    ASSERT_TRUE(reader->seek(index[i].log_pos));
    EXPECT_EQ(reader->read_piece(kLogPiece).bytes, first_text_line[i]);
  }
}

// What the table below checks of each record.
struct Seen {
  std::string sig;
  std::string num;
  std::string title;
  std::string extra;
  std::int64_t line_no;
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Seen.
// Without it a failed comparison would print the raw bytes of the object.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << "{" << ::testing::PrintToString(s.sig) << ", " << ::testing::PrintToString(s.num) << ", "
      << ::testing::PrintToString(s.title) << ", " << ::testing::PrintToString(s.extra) << ", line "
      << s.line_no << "}";
}

struct KindCase {
  const char* name;
  std::vector<std::string> lines;
  bool teleg;
  std::vector<Seen> records;
  std::vector<std::string> sig_list;
};

TEST(ParseCaptureLog, LineKinds) {
  const std::string mail = str(kMailMarker);
  const std::string teleg = str(kTelegramMarker);
  // The extra field is the seven bytes of columns 35 to 41, here "(wide)" and one blank, which is
  // kept. Column 42 is skipped and the title starts at 43.
  const std::string wide_data = data_line("   12", "ABC1234", "  (wide)  Wide title");
  // Whatever follows a heading is cut by columns, even another heading. With TELEG on, a narrow
  // heading after the telegram heading gives NUM "-NUM-" from columns 0 to 4 and title "-TEXT-"
  // from column 35; the real data line after it is then ordinary text. With TELEG=NO the telegram
  // heading takes no line, and the narrow heading works as usual.
  const KindCase cases[] = {
      {"narrow -TEXT-",
       {"\";PROGRAM\"", str(kNarrow), data_line("    1", "Narrow")},
       true,
       {{"PROGRAM", "    1", "Narrow", "", 3}},
       {"\";PROGRAM\""}},
      {"narrow -CONTENTS-",
       {str(kNarrowContents), data_line("    1", "Contents")},
       true,
       {{"", "    1", "Contents", "", 2}},
       {}},
      {"wide -TEXT-",
       {str(kWide), wide_data},
       true,
       {{"", "   12", "Wide title", "(wide) ", 2}},
       {}},
      {"wide -CONTENTS-",
       {str(kWideContents), wide_data},
       true,
       {{"", "   12", "Wide title", "(wide) ", 2}},
       {}},
      {"mail",
       {str(kMail), data_line("    7", "A mail")},
       true,
       {{mail, "    7", "A mail", "", 2}},
       {}},
      {"telegram: no position, no line",
       {"x", str(kTelegram), data_line("    9", "Telegram")},
       true,
       {{teleg, "    9", "Telegram", "", 0}},
       {}},
      {"a header with more text after it",
       {str(kNarrow) + "  -MORE-  COLUMNS", data_line("    1", "Still narrow"), str(kMail) + "x",
        data_line("    2", "Still a mail")},
       true,
       {{"", "    1", "Still narrow", "", 2}, {mail, "    2", "Still a mail", "", 4}},
       {}},
      {"almost headers are ordinary lines",
       {"-NUM-  -R.DATE- -R.TIME- -SENDER- -TEXT-", data_line("    1", "a"),
        " -NUM-  -R.DATE- -R.TIME- -SENDER-  -TEXT-", data_line("    2", "b"),
        "-num-  -r.date- -r.time- -sender-  -text-", data_line("    3", "c"),
        "-NUM-  -R.DATE- -R.TIME- -SENDER-", data_line("    4", "d"),
        "-NUM-  -R.DATE- -R.TIME- -SENDER-    -TEXT-", data_line("    5", "e")},
       true,
       {},
       {}},
      {"TELEG=NO: the telegram header is an ordinary line",
       {str(kTelegram), str(kNarrow), data_line("    3", "Narrow after")},
       false,
       {{"", "    3", "Narrow after", "", 3}},
       {}},
      {"TELEG on: the line after the telegram header is its data line",
       {str(kTelegram), str(kNarrow), data_line("    3", "Narrow after")},
       true,
       {{teleg, "-NUM-", "-TEXT-", "", 0}},
       {}},
      {"TELEG=NO: the next line is examined itself",
       {str(kTelegram), "\";GAMES\"", str(kNarrow), data_line("    4", "Game")},
       false,
       {{"GAMES", "    4", "Game", "", 4}},
       {"\";GAMES\""}},
      {"a data line is never examined as a line of its own",
       {"\";PROGRAM\"", str(kMail), "\";NOT A SIG\"", str(kNarrow), str(kMail),
        data_line("    5", "After")},
       true,
       {{mail, "\";NOT", "", "", 3}, {"PROGRAM", "-NUM-", "-MAIL-", "", 5}},
       {"\";PROGRAM\""}},
      {"mail never passes over a * line",
       {str(kMail), starred("mail title")},
       true,
       {{mail, "  122", "mail title", "", 2}},
       {}},
      {"telegram never passes over a * line",
       {str(kTelegram), starred("telegram title")},
       true,
       {{teleg, "  122", "telegram title", "", 0}},
       {}},
      {"narrow passes over two * lines and counts them",
       {"\";PROGRAM\"", str(kNarrow), starred(), starred(), data_line("  123", "Third")},
       true,
       {{"PROGRAM", "  123", "Third", "", 5}},
       {"\";PROGRAM\""}},
      {"wide passes over two * lines and counts them",
       {str(kWide), starred(), starred(), data_line("  124", "ABC1234", "  (extra) Wide third")},
       true,
       {{"", "  124", "Wide third", "(extra)", 4}},
       {}},
      {"a * line shorter than 35 bytes is a data line",
       {str(kNarrow), std::string(33, 'n') + "*", str(kNarrow), data_line("    2", "next")},
       true,
       {{"", "nnnnn", "", "", 2}, {"", "    2", "next", "", 4}},
       {}},
      {"a * in column 33 is no reason to pass over",
       {str(kNarrow), data_line("    1", "ABC1234", "* title")},
       true,
       {{"", "    1", "title", "", 2}},
       {}},
      {"a * after a blank in column 34 is part of the title",
       {str(kNarrow), data_line("    1", "ABC1234", "  *starred title")},
       true,
       {{"", "    1", "*starred title", "", 2}},
       {}},
      {"the current SIG changes with each SIG header line",
       {"\";PROGRAM\"", str(kNarrow), data_line("    1", "p"), "\";GAMES\"", str(kNarrow),
        data_line("    2", "g"), "\";PROGRAM\"", str(kWide),
        data_line("    3", "ABC1234", "  1234567 w")},
       true,
       {{"PROGRAM", "    1", "p", "", 3},
        {"GAMES", "    2", "g", "", 6},
        {"PROGRAM", "    3", "w", "1234567", 9}},
       {"\";PROGRAM\"", "\";GAMES\"", "\";PROGRAM\""}},
      {"mails and telegrams do not take the SIG name",
       {"\";GAMES\"", str(kMail), data_line("    1", "m"), str(kTelegram), data_line("    2", "t")},
       true,
       {{mail, "    1", "m", "", 3}, {teleg, "    2", "t", "", 0}},
       {"\";GAMES\""}},
      {"articles before any SIG header have an empty SIG",
       {str(kNarrow), data_line("    1", "early"), "\";PROGRAM\"", str(kNarrow),
        data_line("    2", "late")},
       true,
       {{"", "    1", "early", "", 2}, {"PROGRAM", "    2", "late", "", 5}},
       {"\";PROGRAM\""}},
      {"end of the log while passing over * lines",
       {"\";PROGRAM\"", str(kNarrow), starred(), starred()},
       true,
       {},
       {"\";PROGRAM\""}},
      {"a header as the last line",
       {str(kNarrow), data_line("    1", "ok"), str(kMail)},
       true,
       {{"", "    1", "ok", "", 2}},
       {}},
      {"a SIG header line repeated",
       {"\";PROGRAM\"", "\";PROGRAM\"", "\";PROGRAM\""},
       true,
       {},
       {"\";PROGRAM\"", "\";PROGRAM\"", "\";PROGRAM\""}},
      {"a SIG header line with more after its name",
       {"\";TRAVEL\" \x97\xB7\x8Ds SIG", str(kNarrow), data_line("    1", "t")},
       true,
       {{"TRAVEL", "    1", "t", "", 3}},
       {"\";TRAVEL\" \x97\xB7\x8Ds SIG"}},
      {"empty log", {}, true, {}, {}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    for (const std::string& line : c.lines)
      log += line + "\r\n";
    // max_records keeps its default of 0, so no case here is affected by a limit.
    Parsed parsed = parse_bytes(log, {c.teleg, std::nullopt});
    std::vector<Seen> seen;
    for (int i = 0; i < parsed.count(); ++i) {
      const ArticleRecord& r = parsed[i];
      seen.push_back({r.sig.str(), r.num.str(), r.title.str(), r.extra.str(), r.line_no});
      // A telegram has no text to return to in the log, so both its log_pos and its line_no are 0.
      if (record_kind(r) == RecordKind::telegram) {
        EXPECT_EQ(r.log_pos, 0);
      }
    }
    EXPECT_EQ(seen, c.records);
    std::string sig_list;
    for (const std::string& line : c.sig_list)
      sig_list += line + "\r\n";
    EXPECT_EQ(parsed.sig_list, sig_list);
    // The flag must agree with the list: set when at least one SIG header line was met, clear
    // otherwise.
    EXPECT_EQ(parsed.index->sig_file_has_entries, !c.sig_list.empty());
  }
}

// A heading makes a record only together with a data line. At the end of the log the heading alone
// is dropped, and the record before it stays.
TEST(ParseCaptureLog, AHeaderAsTheLastLineWithoutNewline) {
  Parsed parsed = parse_bytes(dos_lines({str(kNarrow), data_line("    1", "ok")}) + str(kNarrow));
  EXPECT_EQ(parsed.count(), 1);
  // The same when passing over * lines meets the end in a line without newline.
  parsed = parse_bytes(dos_lines({str(kWide), starred()}) + starred());
  EXPECT_EQ(parsed.count(), 0);
}

TEST(ParseCaptureLog, ALastDataLineWithoutNewlineCounts) {
  Parsed parsed = parse_bytes(dos_lines({str(kNarrow)}) + data_line("    1", "at the end"));
  ASSERT_EQ(parsed.count(), 1);
  EXPECT_EQ(parsed[0].title, "at the end");
  // The heading and its CR LF, then 45 bytes of data line: 35 up to the title and 10 of title.
  // With no newline to skip, the position is the end of the file.
  EXPECT_EQ(parsed[0].log_pos, static_cast<std::int64_t>(kNarrow.size() + 2 + 45));
}

// The log is read in pieces of at most 80 bytes and each piece counts as a line, so line_no can
// run ahead of the number of newlines. A text line of exactly 80 bytes fills its piece before the
// newline is reached, which leaves the newline as a piece of its own.
TEST(ParseCaptureLog, LongLinesAreReadAsSeveralAndCounted) {
  const std::string x80(80, 'x');
  const std::string x100(100, 'x');
  Parsed parsed = parse_lines({
      x100,          // lines 1 and 2
      x80,           // lines 3 and 4 (the newline alone)
      str(kNarrow),  // line 5
      data_line("    1", "ABC1234", "  " + std::string(45, 'T')) + "TAIL",  // 80 bytes, then "TAIL"
      str(kMail),                                                           // line 8
      data_line("    2", "after"),                                          // line 9
  });
  ASSERT_EQ(parsed.count(), 2);
  EXPECT_EQ(parsed[0].line_no, 6);
  EXPECT_EQ(parsed[0].title, std::string(45, 'T'));  // kept whole, not cut at 42
  EXPECT_EQ(parsed[1].line_no, 9);
  EXPECT_EQ(parsed[1].title, "after");
}

// A data line longer than the layout's columns, as the host writes a reply to a long title:
// the title keeps the whole characters of its columns and is known to be cut; the rest of the
// line is no line of the text, which begins on the line after it.
TEST(ParseCaptureLog, ADataLinePastItsColumnsKeepsOutOfTheText) {
  // 22 characters of two bytes are 44 bytes, one less than the 45 that fit between column 35 and
  // the end of an 80-byte piece. The title fits alone but not behind the 4 bytes of "Re: ".
  const std::string kanji22 = [] {
    std::string t;
    for (int i = 0; i < 22; ++i)
      t += "\x8A\xBF";  // 漢
    return t;
  }();
  struct Case {
    const char* name;
    std::string heading;
    std::string data;   // the data line, and any lines passed over before it
    std::string title;  // as the record holds it
    bool cut;
    std::size_t text_back = 0;  // the text begins this many bytes before the end of `data`
  };
  // In the narrow layout 45 bytes of title are read: "Re: " and 41 more, the last being half a
  // character, so 40 of them stay. The wide layout starts its title at column 43 and has 37 bytes:
  // "Re: " and 33 more, of which 32 stay.
  const Case cases[] = {
      {"a 22-kanji title behind Re: (83 bytes)", str(kNarrow), data_line("    2", "Re: " + kanji22),
       "Re: " + kanji22.substr(0, 40), true},
      {"the same title alone fits (79 bytes)", str(kNarrow), data_line("    2", kanji22), kanji22,
       false},
      {"a data line of exactly 80 bytes", str(kNarrow), data_line("    2", std::string(45, 'T')),
       std::string(45, 'T'), false},
      {"a mail's data line", str(kMail), data_line("    2", "Re: " + kanji22),
       "Re: " + kanji22.substr(0, 40), true},
      {"the wide layout's", str(kWide), data_line("    2", "ABC1234", "  (extra) Re: " + kanji22),
       "Re: " + kanji22.substr(0, 32), true},
      // Not the host's line: its rest runs on past another piece. The pieces stay lines, as
      // the old line read made them.
      {"a line of more than two pieces", str(kNarrow),
       data_line("    2", std::string(45, 'T')) + std::string(100, 'c'), std::string(45, 'T'),
       false, 102},
      {"a long line passed over before a data line", str(kNarrow),
       starred(std::string(60, 'p')) + "\r\n" + data_line("    2", "short"), "short", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string head = dos_lines({"\";PROGRAM\"", c.heading}) + c.data + "\r\n";
    const Parsed parsed = parse_bytes(head + dos_lines({"text of the reply", "second line"}));
    ASSERT_EQ(parsed.count(), 1);
    EXPECT_EQ(parsed[0].title, c.title);
    EXPECT_EQ(parsed[0].title_cut, c.cut);
    // Normally the text begins right after the data line's CR LF, which is the end of head. In the
    // case with 102 it begins after the first 80 bytes, so the 100 bytes of "c" and the CR LF are
    // still ahead.
    EXPECT_EQ(parsed[0].log_pos, static_cast<std::int64_t>(head.size() - c.text_back));
    EXPECT_EQ(parsed[0].line_no,
              c.heading == str(kNarrow) && c.data.find('*') != std::string::npos ? 5 : 3);
  }
}

TEST(ParseCaptureLog, TheSecondPieceOfALongLineIsExaminedItself) {
  // The first 80 bytes are text; what follows them begins a SIG header line.
  Parsed parsed =
      parse_lines({std::string(80, '.') + "\";GAMES\"", str(kNarrow), data_line("    1", "g")});
  ASSERT_EQ(parsed.count(), 1);
  EXPECT_EQ(parsed[0].sig, "GAMES");
  EXPECT_EQ(parsed[0].line_no, 4);
  EXPECT_EQ(parsed.sig_list, "\";GAMES\"\r\n");
}

TEST(ParseCaptureLog, ALongSigHeaderLineGivesItsFirst80Bytes) {
  // 100 bytes in all, so 20 are left over. They are read as a separate line, which does not begin
  // like a SIG header and adds nothing to the list.
  const std::string header = "\";" + std::string(98, 'S');
  Parsed parsed = parse_lines({header});
  EXPECT_EQ(parsed.sig_list, header.substr(0, 80) + "\r\n");
}

// A field the line does not reach is empty, and a field it reaches in part keeps that part: a line
// of 20 bytes has 4 bytes of time, as that column starts at 16. Even an empty data line gives a
// record.
TEST(ParseCaptureLog, FieldsOfAShortDataLine) {
  const std::pair<std::string, ArticleRecord> cases[] = {
      {"   45  95/03/15", record(str(kMailMarker), "   45", "95/03/15", "", "", "", "", "", 0, 2)},
      {"   45  95/03/15 08:1",
       record(str(kMailMarker), "   45", "95/03/15", "08:1", "", "", "", "", 0, 2)},
      {"   45  95/03/15 08:10:00 XY",
       record(str(kMailMarker), "   45", "95/03/15", "08:10:00", "XY", "XY", "", "", 0, 2)},
      {"   45  95/03/15 08:10:00 XYZ9876   M",
       record(str(kMailMarker), "   45", "95/03/15", "08:10:00", "XYZ9876", "XYZ9876", "M", "", 0,
              2)},
      {"  4", record(str(kMailMarker), "  4", "", "", "", "", "", "", 0, 2)},
      {"", record(str(kMailMarker), "", "", "", "", "", "", "", 0, 2)},
  };
  for (const auto& [line, expected] : cases) {
    SCOPED_TRACE(line);
    std::string log = dos_lines({str(kMail), line});
    Parsed parsed = parse_bytes(log);
    ASSERT_EQ(parsed.count(), 1);
    ArticleRecord want = expected;
    // Nothing follows the data line, so the text would begin at the end of the log. The 0 in the
    // table only holds the place.
    want.log_pos = static_cast<std::int64_t>(log.size());
    expect_record(parsed[0], want);
  }
}

TEST(ParseCaptureLog, AShortWideDataLine) {
  // The line ends at column 39, inside the extra field and before the title column 43, so the
  // extra field is short and the title empty.
  Parsed parsed = parse_lines({str(kWide), data_line("    1", "ABC1234", "  (ext")});
  ASSERT_EQ(parsed.count(), 1);
  EXPECT_EQ(parsed[0].extra, "(ext");
  EXPECT_EQ(parsed[0].title, "");
}

// An extra field of blanks is not trimmed to nothing. Of the eight blanks from column 35 on, seven
// are the field and the eighth is the separator in column 42.
TEST(ParseCaptureLog, WideExtraOfBlanksIsSevenBlanks) {
  Parsed parsed = parse_lines(
      {str(kWide), data_line("    1", "ABC1234", "  " + std::string(8, ' ') + "Title")});
  ASSERT_EQ(parsed.count(), 1);
  EXPECT_EQ(parsed[0].extra, "       ");
  EXPECT_EQ(parsed[0].title, "Title");
}

TEST(ParseCaptureLog, WideTitleUpTo37Bytes) {
  // The title starts at column 43, and 43 + 37 = 80, so the line exactly fills one piece and
  // nothing of the title is lost.
  Parsed parsed =
      parse_lines({str(kWide), data_line("    1", "ABC1234", "  1234567 " + std::string(37, 'w'))});
  ASSERT_EQ(parsed.count(), 1);
  EXPECT_EQ(parsed[0].title, std::string(37, 'w'));
}

// The ID ends at the first blank that follows something other than a blank, so "AB CD EF" gives
// "AB". Leading blanks belong to the ID, and a column of blanks is kept whole.
TEST(ParseCaptureLog, SenderIdColumn) {
  const std::pair<std::string, std::string> cases[] = {
      {"ABC1234 ", "ABC1234"},  {"ABCDEFGH", "ABCDEFGH"},
      {"AB CD EF", "AB"},       {"  AB CD ", "  AB"},      // leading blanks stay
      {"       X", "       X"}, {"        ", "        "},  // all blanks stay eight blanks
      {"A\tB     ", "A\tB"},                               // only a blank ends it
  };
  for (const auto& [column, sender_id] : cases) {
    SCOPED_TRACE(column);
    Parsed parsed = parse_lines({str(kNarrow), data_line("    1", column, "  title")});
    ASSERT_EQ(parsed.count(), 1);
    EXPECT_EQ(parsed[0].sender_id, sender_id);
    // No ID file is written here, so the handle must repeat the sender ID byte for byte, blanks
    // included.
    EXPECT_EQ(parsed[0].handle, sender_id);
    EXPECT_EQ(parsed[0].title, "title");
  }
}

TEST(ParseCaptureLog, TitlesAndTextAreBytesAsTheyStand) {
  // 旅行の記録 ｶﾅ and an escape sequence: all copied, nothing decoded or filtered.
  const std::string title = "\x97\xB7\x8Ds\x82\xCC\x8BL\x98^ \xB6\xC5 \x1B[2J\t!";
  Parsed parsed = parse_lines({"\";\x97\xB7\x8Ds\"", str(kNarrow), data_line("    1", title)});
  ASSERT_EQ(parsed.count(), 1);
  EXPECT_EQ(parsed[0].title, title);
  EXPECT_EQ(parsed[0].sig, "\x97\xB7\x8Ds");  // 旅行
}

TEST(ParseCaptureLog, SigNameOf25BytesIsKeptWhole) {
  const std::string name(25, 'N');
  // There is no closing quote, so the name ends by its length: 25 bytes are taken and MORE is left
  // out.
  Parsed parsed = parse_lines({"\";" + name + "MORE", str(kNarrow), data_line("    1", "t")});
  ASSERT_EQ(parsed.count(), 1);
  EXPECT_EQ(parsed[0].sig, name);
}

// A log of n narrow-layout records in the SIG PROGRAM; a SIG header line for LATER follows
// the data line of record number later_after.
std::string many_records(int n, int later_after) {
  std::string log = dos_lines({"\";PROGRAM\""});
  for (int i = 1; i <= n; ++i) {
    char num[16];
    // Right-aligned to five places, so that the number fills the NUM column: 1 becomes "    1".
    std::snprintf(num, sizeof num, "%5d", i);
    log += dos_lines({str(kNarrow), data_line(num, "Title " + std::to_string(i))});
    log += dos_lines({i == later_after ? "\";LATER\"" : "Text of the article."});
  }
  return log;
}

// Without MAX_RECORDS= a log yields every record it holds, and every SIG header line.
TEST(ParseCaptureLog, EveryRecordOfALongLogIsIndexed) {
  Parsed parsed = parse_bytes(many_records(2000, 1500));
  ASSERT_EQ(parsed.count(), 2000);
  EXPECT_EQ(parsed[0].num, "    1");
  EXPECT_EQ(parsed[1999].num, " 2000");
  EXPECT_EQ(parsed[1999].title, "Title 2000");
  // The line number for record 2000: 1 + 5997 + 2 = 6000.
  EXPECT_EQ(parsed[1999].line_no, 1 + 1999 * 3 + 2);
  EXPECT_EQ(parsed[1999].sig, "LATER");
  // Record 1500 comes before the LATER header that follows its data line, so it still belongs to
  // PROGRAM.
  EXPECT_EQ(parsed[1499].sig, "PROGRAM");
  EXPECT_FALSE(parsed.index->cut);
  EXPECT_EQ(parsed.sig_list, "\";PROGRAM\"\r\n\";LATER\"\r\n");
}

TEST(ParseCaptureLog, RecordsPastMaxRecordsAreNotIndexed) {
  // The parser stops right after the 300th record's data line: the SIG header line that
  // follows it is not read, and nor is the 301st record.
  Options options;
  options.max_records = 300;
  Parsed parsed = parse_bytes(many_records(301, 300), options);
  ASSERT_EQ(parsed.count(), 300);
  EXPECT_EQ(parsed[299].num, "  300");
  EXPECT_EQ(parsed[299].sig, "PROGRAM");
  EXPECT_EQ(parsed.sig_list, "\";PROGRAM\"\r\n");
  // The reader is left at the start of the last record's text, ahead of the SIG header line there.
  EXPECT_EQ(parsed.stopped_at, parsed[299].log_pos);
}

// cut tells a log that ended just at the limit from one that had more to give. Only something that
// would have become a record counts: a heading without a data line, lines passed over, or a
// telegram with TELEG=NO leave it false.
TEST(ParseCaptureLog, AFullIndexSaysWhetherTheLogHeldAnotherRecord) {
  struct Case {
    const char* name;
    std::string log;
    bool teleg;
    bool cut;
  };
  const std::string full = many_records(300, 0);
  const Case cases[] = {
      {"exactly 300", full, true, false},
      {"300 and SIG header lines after them", full + dos_lines({"\";GAMES\"", "text"}), true,
       false},
      {"a 301st", many_records(301, 0), true, true},
      {"a 301st after a SIG header line", many_records(301, 300), true, true},
      {"a heading at the end without its data line", full + dos_lines({str(kMail)}), true, false},
      {"a heading whose lines all pass over",
       full + dos_lines({str(kNarrow), "  301  95/03/13 10:00:00 DEF5678  *passed"}), true, false},
      {"a telegram", full + dos_lines({str(kTelegram), data_line("  301", "hi")}), true, true},
      {"a telegram with TELEG=NO", full + dos_lines({str(kTelegram), data_line("  301", "hi")}),
       false, false},
      {"fewer than 300 never are", many_records(299, 0), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options options;
    options.teleg = c.teleg;
    options.max_records = 300;
    const Parsed parsed = parse_bytes(c.log, options);
    EXPECT_EQ(parsed.index->cut, c.cut);
    // Looking further leaves nothing of what it saw in the index or the SIG list.
    EXPECT_EQ(parsed.sig_list, "\";PROGRAM\"\r\n");
    // To learn whether another record follows, the parser must look beyond the last one, yet the
    // reader has to end where that record's text begins.
    if (parsed.count() == 300) {
      EXPECT_EQ(parsed.stopped_at, parsed[299].log_pos);
    }
  }
}

// With a null SIG list the header line is still parsed: it names the article's SIG and sets
// sig_file_has_entries. That flag therefore tells that a header was met, not that anything was
// written.
TEST(ParseCaptureLog, GoesOnWithoutASigListFile) {
  TempDir dir;
  write_file(dir.file("BBS.LOG"),
             dos_lines({"\";PROGRAM\"", str(kNarrow), data_line("    1", "still here")}));
  write_file(dir.file("BBS.ID"), dos_lines({"ABC1234 TARO"}));
  std::optional<DosTextReader> log = DosTextReader::open(dir.file("BBS.LOG"));
  ASSERT_TRUE(log.has_value());
  ArticleIndex index;
  parse_capture_log(*log, {nullptr, dir.file("BBS.ID"), true}, index);
  ASSERT_EQ(index.article_count, 1);
  EXPECT_TRUE(index.sig_file_has_entries);
  EXPECT_EQ(index[0].sig, "PROGRAM");
  EXPECT_EQ(index[0].title, "still here");
  EXPECT_EQ(index[0].handle, "TARO");
}

// The ID file is applied to articles, mails and telegrams alike. The line for ABC12345 comes first
// and also begins with ABC1234, but the line whose first word is the whole ID wins, so the handle
// is TARO and not JIRO.
TEST(ParseCaptureLog, HandlesComeFromTheIdFile) {
  Parsed parsed = parse_lines(
      {str(kNarrow), data_line("    1", "ABC1234", "  a"), str(kMail),
       data_line("    2", "XYZ9876", "  b"), str(kTelegram), data_line("    3", "ABC1234", "  c")},
      {true, dos_lines({"XYZ9876 HANAKO", "ABC12345 JIRO", "ABC1234 TARO"})});
  ASSERT_EQ(parsed.count(), 3);
  EXPECT_EQ(parsed[0].handle, "TARO");
  EXPECT_EQ(parsed[1].handle, "HANAKO");
  EXPECT_EQ(parsed[2].handle, "TARO");
}

TEST(ParseCaptureLog, LogPositionsBeyondTwoGigabytesDoNotWrap) {
  // A sparse file with its text 3 GiB in: the parser starts where the reader stands.
  const std::int64_t far = std::int64_t{3} << 30;
  const std::string data = data_line("    1", "far away");
  const std::string text = dos_lines({str(kNarrow), data, "text"});
  TempDir dir;
  std::string path = dir.file("BIG.LOG");
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // Writing at an offset past the end leaves a hole before the text, so the test does not have to
  // write 3 GiB.
  ASSERT_EQ(::pwrite(fd, text.data(), text.size(), static_cast<off_t>(far)),
            static_cast<ssize_t>(text.size()));
  ::close(fd);

  std::optional<DosTextReader> log = DosTextReader::open(path);
  ASSERT_TRUE(log.has_value());
  ASSERT_TRUE(log->seek(far));
  ArticleIndex index;
  // BIG.ID does not exist, so no handles are found, and the SIG list is null; only the positions
  // matter here.
  parse_capture_log(*log, {nullptr, dir.file("BIG.ID"), true}, index);
  ASSERT_EQ(index.article_count, 1);
  std::int64_t text_at = far + static_cast<std::int64_t>(kNarrow.size() + 2 + data.size() + 2);
  EXPECT_EQ(index[0].log_pos, text_at);
  ASSERT_TRUE(log->seek(index[0].log_pos));
  EXPECT_EQ(log->read_piece(kLogPiece).bytes, "text\n");
}

TEST(ParseCaptureLog, LineNumbersBeyond32767DoNotWrap) {
  std::string log;
  for (int i = 0; i < 40000; ++i)
    log += "chat\r\n";
  log += dos_lines({str(kNarrow), data_line("    1", "late in the day")});
  Parsed parsed = parse_bytes(log);
  ASSERT_EQ(parsed.count(), 1);
  EXPECT_EQ(parsed[0].line_no, 40002);
}

}  // namespace
}  // namespace tavrin
