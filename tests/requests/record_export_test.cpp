/*
 * Exercises the export of parsed records as JSON lines and as plain text. The first tests pass one
 * hand-made record to exported_record, together with a Glyphs for the output codeset, and compare
 * the line or header block that comes back. The later ones write two small logs into a temporary
 * directory, parse them into a RecordList and RunLogs, and run export_records into a file
 * descriptor whose contents are read back. Record bytes go in as Shift-JIS, and the expected
 * output is UTF-8.
 */
#include "requests/record_export.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/names.hpp"
#include "index/log_parser.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

using nlohmann::json;
using testing::dos_lines;
using testing::TempDir;
using testing::write_file;

// "Ｃ言語" and other Shift-JIS texts, with what they read as.
constexpr std::string_view kCGengo = "\x82\x62\x8C\xBE\x8C\xEA";

// The fields are chosen to need work on the way out: num carries the blanks of its column, handle
// is single-byte katakana, and title mixes double-byte characters with quotes and a backslash that
// JSON has to escape.
ArticleRecord article() {
  ArticleRecord r;
  r.sig = "PROGRAM";
  r.num = "  123";
  r.date = "95/03/14";
  r.time = "21:05:33";
  r.sender_id = "ABC1234";
  r.handle = "\xC0\xDB\xB3";  // "ﾀﾛｳ"
  r.title = std::string(kCGengo) + " \"quoted\" back\\slash";
  r.extra = "(extra)";
  return r;
}

// The only newline must be the last byte, so newlines within a record's text have to come out
// escaped. The expectations do not stop the test, but json::parse throws on a line that is not one
// complete JSON value, which fails it as well.
json parsed_line(const std::string& line) {
  EXPECT_TRUE(line.ends_with("\n"));
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line a record";
  return json::parse(line);
}

TEST(ExportJson, EveryFieldParsesBackInUtf8) {
  const Glyphs glyphs("UTF-8");
  const json object =
      parsed_line(exported_record(glyphs, ExportFormat::jsonl, "BBS0315.LOG", article(),
                                  std::string(kCGengo) + "\n\nlast line\n"));
  const json expected = {
      {"log", "BBS0315.LOG"},
      {"sig", "PROGRAM"},
      {"kind", "article"},
      {"number", "123"},
      {"date", "95/03/14"},
      {"time", "21:05:33"},
      {"sender", "ABC1234"},
      {"handle", "ﾀﾛｳ"},
      {"title", "Ｃ言語 \"quoted\" back\\slash"},
      {"extra", "(extra)"},
      {"text", "Ｃ言語\n\nlast line\n"},
  };
  // This comparison says nothing about member order, because nlohmann::json keeps its object keys
  // sorted. The order is therefore checked below on the raw line.
  EXPECT_EQ(object, expected);
  // The members in the order a reader expects them.
  std::vector<std::string> keys;
  const std::string line =
      exported_record(glyphs, ExportFormat::jsonl, "BBS0315.LOG", article(), "");
  for (const char* key : {"\"log\"", "\"sig\"", "\"kind\"", "\"number\"", "\"date\"", "\"time\"",
                          "\"sender\"", "\"handle\"", "\"title\"", "\"extra\"", "\"text\""}) {
    keys.push_back(key);
  }
  std::size_t at = 0;
  for (const std::string& key : keys) {
    // The search starts where the previous key was found, so a key written too early is not found
    // again and the assertion names it. Searching with the quotes included keeps a key from
    // matching a plain word in a value.
    const std::size_t found = line.find(key, at);
    ASSERT_NE(found, std::string::npos) << key;
    at = found;
  }
}

TEST(ExportJson, KindsAndNumbers) {
  const Glyphs glyphs("UTF-8");
  struct Case {
    std::string sig;
    std::string num;
    const char* kind;
    const char* number;
  };
  // The SIG decides the kind: the two markers give mail and telegram, another name gives article.
  // The number loses blanks at both ends but keeps inner ones, so " 1 2 " becomes "1 2" and five
  // blanks become an empty string.
  const Case cases[] = {
      {"PROGRAM", "  123", "article", "123"},
      {std::string(kMailMarker), "   45", "mail", "45"},
      {std::string(kTelegramMarker), "    3", "telegram", "3"},
      // The placeholder's and an odd column's bytes stand as they are, less the blanks.
      {std::string(kTelegramMarker), "-----", "telegram", "-----"},
      {"PROGRAM", " 1 2 ", "article", "1 2"},
      {"PROGRAM", "     ", "article", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.num);
    ArticleRecord r = article();
    r.sig = c.sig;
    r.num = c.num;
    const json object = parsed_line(exported_record(glyphs, ExportFormat::jsonl, "A.LOG", r, ""));
    EXPECT_EQ(object["kind"], c.kind);
    EXPECT_EQ(object["number"], c.number);
    // The sig member keeps the whole marker, merely converted to UTF-8, even though kind already
    // tells what the record is.
    EXPECT_EQ(object["sig"], testing::cp932_to_utf8(c.sig));
  }
}

TEST(ExportJson, BytesThatAreNoCharacterBecomeTheScreensGlyphs) {
  const Glyphs glyphs("UTF-8");
  struct Case {
    const char* name;
    std::string sjis;
    const char* utf8;
  };
  // A control byte maps to U+2400 plus its value, so ESC (0x1B) gives U+241B; DEL gives U+2421 and
  // a byte that forms no character gives U+2426. The case with a NUL passes its length of 4, since
  // a string built from the bare literal would end at that NUL.
  const Case cases[] = {
      {"ESC", "a\x1B[2Jb", "a\u241B[2Jb"},
      {"CR, BEL and NUL", std::string("\r\a\0z", 4), "\u240D\u2407\u2400z"},
      {"DEL", "\x7F", "\u2421"},
      {"the old machine's line drawing", "\x86\xA5\x86\xA3\x86\xB1", "│─┌"},
      {"the old machine's other codes of 0x85 and 0x86", "\x85\x40\x86\x40", "〓〓"},
      {"a lead byte without its trail", "x\x82", "x\u2426"},
      {"a byte that is no character", "\x80\xA0\xFD", "\u2426\u2426\u2426"},
      {"half-width katakana", "\xB1\xDF", "ｱﾟ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArticleRecord r = article();
    r.title = c.sjis;
    // The same bytes go through as title and as text. In the text a newline follows, so the lone
    // lead byte at the end of "x\x82" must not swallow it as its trail byte.
    const json object =
        parsed_line(exported_record(glyphs, ExportFormat::jsonl, "A.LOG", r, c.sjis + "\n"));
    EXPECT_EQ(object["title"], c.utf8);
    EXPECT_EQ(object["text"], std::string(c.utf8) + "\n");
  }
}

TEST(ExportText, TheHeaderLinesAndTheText) {
  const Glyphs glyphs("UTF-8");
  const std::string separator(79, '-');
  // Unlike the JSON form, the header keeps the number's column blanks ("  123"), and it shows
  // neither handle nor extra. Quotes and the backslash stand unescaped.
  EXPECT_EQ(
      exported_record(glyphs, ExportFormat::text, "BBS0315.LOG", article(), "first\x1B\nsecond\n"),
      separator + "\nSIG:[ PROGRAM                  ]   NUM:  123  DATE:95/03/14  " +
          "TIME:21:05:33\nID:ABC1234   TITLE:Ｃ言語 \"quoted\" back\\slash\n" + separator +
          "\nfirst\u241B\nsecond\n");
}

// Two logs as the run holds them, and the list of their records.
struct TwoLogs {
  TwoLogs(const std::string& first, const std::string& second) {
    write_file(dir.file("BBS0301.LOG"), first);
    write_file(dir.file("BBS0302.LOG"), second);
    // Sized for both logs up front, so the reference taken in the loop stays valid while the other
    // log is parsed.
    std::vector<ArticleIndex> indexes(2);
    std::vector<RunLog> run_logs;
    for (const char* name : {"BBS0301.LOG", "BBS0302.LOG"}) {
      std::optional<DosTextReader> reader = DosTextReader::open(dir.file(name));
      // The count of run logs so far is the position of the current one, which pairs index 0 with
      // BBS0301.LOG and index 1 with BBS0302.LOG. RecordList and RunLogs must be filled in this
      // same order for a record to find its own log.
      ArticleIndex& index = indexes[run_logs.size()];
      // Passing nullptr and an empty path leaves out the SIG list and the ID file, which these
      // tests do not need.
      parse_capture_log(*reader, ParseSettings{nullptr, {}, true}, index);
      run_logs.push_back(
          run_log_of(Config{}, make_derived_names(name, dir.prefix(), "/usr/bin/tavrin"), *reader));
    }
    list = RecordList(std::move(indexes));
    logs = RunLogs(std::move(run_logs));
  }

  // What export_records writes, through a file.
  std::string exported(ExportFormat format, std::uint8_t tab = 4) {
    const std::string path = dir.file("out");
    // O_TRUNC lets one test export twice with different settings: the second output replaces the
    // first instead of following it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_TRUE(export_records(list, logs, tab, format, fd));
    ::close(fd);
    return testing::read_file(path);
  }

  TempDir dir;
  RecordList list;
  RunLogs logs;
};

// Builds one mail as a capture log holds it: the column heading, a data line in fixed columns,
// then the text. Date, time and sender are the same in every mail made here, so two of them differ
// in their headers by number and title alone.
std::string mail(int num, const std::string& title, const std::vector<std::string>& text) {
  char data[80];
  // The columns before the title take 35 bytes, and snprintf keeps 79 of the line, so a title is
  // cut after 44 bytes.
  std::snprintf(data, sizeof data, "%5d  95/03/15 08:10:00 XYZ9876   %s", num, title.c_str());
  std::vector<std::string> lines{"-NUM-  -R.DATE- -R.TIME- -SENDER-  -MAIL-", data};
  lines.insert(lines.end(), text.begin(), text.end());
  return dos_lines(lines);
}

// Cuts the output at its newlines. This works because JSON escapes newlines inside strings, so a
// raw one is the end of a record.
std::vector<json> json_lines(const std::string& out) {
  std::vector<json> objects;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = out.find('\n', at);
    objects.push_back(json::parse(out.substr(at, end - at)));
    at = end + 1;
  }
  return objects;
}

TEST(ExportRecords, EachRecordsTextFromItsOwnLogAsTheViewerShowsIt) {
  std::vector<std::string> long_text;
  for (int i = 1; i <= 205; ++i)
    long_text.push_back("line " + std::to_string(i));
  // Four mails go in and three records come out. The repeated mail 1 has a shorter text in the
  // second log, yet it still counts as the same record, and the first log's copy is the one
  // exported.
  TwoLogs logs(mail(1, "tabs", {"a\tb\tc", "trailing blanks   ", "\x1B[31mred"}) +
                   mail(2, "long", long_text),
               // The first log's first mail again, then one of its own.
               mail(1, "tabs", {"a\tb\tc"}) + mail(3, "own", {"of the second log"}));
  const std::vector<json> objects = json_lines(logs.exported(ExportFormat::jsonl));
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]["log"], "BBS0301.LOG");
  EXPECT_EQ(objects[0]["text"], "a   b   c\ntrailing blanks\n\u241B[31mred\n");
  // Of the 205 lines written, the export gives the first 200 and drops the rest without a mark.
  std::string two_hundred;
  for (int i = 1; i <= 200; ++i)
    two_hundred += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(objects[1]["text"], two_hundred);
  EXPECT_EQ(objects[2]["log"], "BBS0302.LOG");
  EXPECT_EQ(objects[2]["number"], "3");
  EXPECT_EQ(objects[2]["text"], "of the second log\n");
  // The TAB width of the configuration.
  EXPECT_EQ(json_lines(logs.exported(ExportFormat::jsonl, 8))[0]["text"],
            "a       b       c\ntrailing blanks\n\u241B[31mred\n");
}

TEST(ExportRecords, TheTextFormNamesEachLogBeforeItsRecords) {
  TwoLogs logs(mail(1, "one", {"text one"}), mail(2, "two", {"text two"}));
  const std::string out = logs.exported(ExportFormat::text);
  const std::size_t first = out.find("==> BBS0301.LOG <==\n");
  // The first newline ends the last text line of the log before, the second makes an empty line
  // between the logs. The first heading stands at offset 0 with no empty line before it.
  const std::size_t second = out.find("\n\n==> BBS0302.LOG <==\n");
  EXPECT_EQ(first, 0u) << out;
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_LT(out.find("text one\n"), second);
  EXPECT_GT(out.find("text two\n"), second);
}

TEST(ExportRecords, AWriteThatFailsSaysSo) {
  TwoLogs logs(mail(1, "one", {"text one"}), mail(2, "two", {"text two"}));
  // On Linux /dev/full opens normally and fails writes with ENOSPC, so the failure comes from the
  // writing and not from the open.
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  // Cleared so that the value checked below comes from the export. export_records has to leave
  // errno as the failed write set it, whatever it does before returning.
  errno = 0;
  EXPECT_FALSE(export_records(logs.list, logs.logs, 4, ExportFormat::jsonl, full));
  EXPECT_EQ(errno, ENOSPC);
  ::close(full);
}

}  // namespace
}  // namespace tavrin
