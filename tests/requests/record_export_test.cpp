/*
 * Checks the export of records as JSON lines and as text, first one record at a time and then
 * whole logs. The single-record tests change fields of the sample from article() and pass the text
 * in directly, so they show trimming, escaping and conversion alone. The others write two small
 * capture logs through TwoLogs, parse them into one RecordList with its RunLogs, and read back
 * what export_records wrote to a file descriptor. That path adds what depends on the logs: which
 * log a record comes from, its text, the TAB width, the banners, the read marks and the codeset.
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

// The base record the single-record tests alter. Its number keeps the leading blanks of the log's
// five-column field, and its title holds quotes and a backslash so that JSON has something to
// escape.
ArticleRecord article() {
  ArticleRecord r;
  r.sig = "PROGRAM";
  r.num = "  123";
  r.date = "95/03/14";
  r.time = "21:05:33";
  r.sender_id = "ABC1234";
  r.handle = "\xC0\xDB\xB3";  // "ﾀﾛｳ"
  // Named, not a temporary: g++ 12's optimiser takes the copy out of a temporary for one
  // that reads past it (-Warray-bounds).
  static const std::string title = std::string(kCGengo) + " \"quoted\" back\\slash";
  r.title = title;
  r.extra = "(extra)";
  return r;
}

// The only LF allowed is the last byte, so line breaks inside a text have to be written as
// escapes. json::parse throws on malformed output, which fails the test too.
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
      {"log", "BBS0315.LOG"}, {"sig", "PROGRAM"},   {"kind", "article"},
      {"number", "123"},      {"date", "95/03/14"}, {"time", "21:05:33"},
      {"sender", "ABC1234"},  {"handle", "ﾀﾛｳ"},    {"title", "Ｃ言語 \"quoted\" back\\slash"},
      {"extra", "(extra)"},   {"read", false},      {"text", "Ｃ言語\n\nlast line\n"},
  };
  // This comparison ignores the order of members, because nlohmann::json sorts its keys; the order
  // is checked below on the raw line.
  EXPECT_EQ(object, expected);
  // The members in the order a reader expects them.
  std::vector<std::string> keys;
  const std::string line =
      exported_record(glyphs, ExportFormat::jsonl, "BBS0315.LOG", article(), "");
  for (const char* key :
       {"\"log\"", "\"sig\"", "\"kind\"", "\"number\"", "\"date\"", "\"time\"", "\"sender\"",
        "\"handle\"", "\"title\"", "\"extra\"", "\"read\"", "\"text\""}) {
    keys.push_back(key);
  }
  std::size_t at = 0;
  // Each search starts where the previous key was found, so a key that stands too early is not
  // found and the assertion fails.
  for (const std::string& key : keys) {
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
  const Case cases[] = {
      {"PROGRAM", "  123", "article", "123"},
      {std::string(kMailMarker), "   45", "mail", "45"},
      {std::string(kTelegramMarker), "    3", "telegram", "3"},
      // The placeholder's and an odd column's bytes stand as they are, less the blanks.
      {std::string(kTelegramMarker), "-----", "telegram", "-----"},
      {"PROGRAM", " 1 2 ", "article", "1 2"},
      {"PROGRAM", "     ", "article", ""},
  };
  // The kind follows from the SIG name alone: a telegram marker gives "telegram" even with "-----"
  // as its number. Blanks are taken off both ends only, so " 1 2 " becomes "1 2".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.num);
    ArticleRecord r = article();
    r.sig = c.sig;
    r.num = c.num;
    const json object = parsed_line(exported_record(glyphs, ExportFormat::jsonl, "A.LOG", r, ""));
    EXPECT_EQ(object["kind"], c.kind);
    EXPECT_EQ(object["number"], c.number);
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
  // A control byte below 0x20 becomes U+2400 plus its value, so 0x1B gives U+241B and 0x0D gives
  // U+240D; DEL has U+2421. Each byte that belongs to no character gives one U+2426. The string
  // with the NUL is built with its length, as the literal would otherwise end there.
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
    // The added LF also tests the lone lead byte: "x\x82\n" must keep its line end rather than
    // take the LF as the trail byte.
    const json object =
        parsed_line(exported_record(glyphs, ExportFormat::jsonl, "A.LOG", r, c.sjis + "\n"));
    EXPECT_EQ(object["title"], c.utf8);
    EXPECT_EQ(object["text"], std::string(c.utf8) + "\n");
  }
}

TEST(ExportText, TheHeaderLinesAndTheText) {
  const Glyphs glyphs("UTF-8");
  const std::string separator(79, '-');
  // Unlike the JSON form, NUM keeps its leading blanks, and neither the handle, the extra text nor
  // the log's name appears.
  EXPECT_EQ(
      exported_record(glyphs, ExportFormat::text, "BBS0315.LOG", article(), "first\x1B\nsecond\n"),
      separator + "\nSIG:[ PROGRAM                  ]   NUM:  123  DATE:95/03/14  " +
          "TIME:21:05:33\nID:ABC1234   TITLE:Ｃ言語 \"quoted\" back\\slash\n" + separator +
          "\nfirst\u241B\nsecond\n");
}

// Two logs as the run holds them, and the list of their records.
struct TwoLogs {
  // Both files are written before either is parsed. The members are already constructed when this
  // body runs, so dir can be used here, and list and logs are filled by assignment at the end.
  TwoLogs(const std::string& first, const std::string& second) {
    write_file(dir.file("BBS0301.LOG"), first);
    write_file(dir.file("BBS0302.LOG"), second);
    std::vector<ArticleIndex> indexes(2);
    std::vector<RunLog> run_logs;
    for (const char* name : {"BBS0301.LOG", "BBS0302.LOG"}) {
      std::optional<DosTextReader> reader = DosTextReader::open(dir.file(name));
      // run_logs grows by one a pass, so its size is the number of the log being read. The index
      // has to be picked before the push_back, which keeps indexes and run_logs in the same order.
      ArticleIndex& index = indexes[run_logs.size()];
      parse_capture_log(*reader, ParseSettings{nullptr, {}, true}, index);
      run_logs.push_back(
          run_log_of(Config{}, make_derived_names(name, dir.prefix(), "/usr/bin/tavrin"), *reader));
    }
    list = RecordList(std::move(indexes));
    logs = RunLogs(std::move(run_logs));
  }

  // What export_records writes, through a file.
  std::string exported(ExportFormat format, std::uint8_t tab = 4) {
    ExportSettings settings;
    settings.style.format = format;
    settings.tab_width = tab;
    return exported(settings);
  }
  std::string exported(const ExportSettings& settings) {
    const std::string path = dir.file("out");
    // O_TRUNC lets one test export several times through the same path without remains of a longer
    // earlier result.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_TRUE(export_records(list, logs, settings, fd));
    ::close(fd);
    return testing::read_file(path);
  }

  TempDir dir;
  RecordList list;
  RunLogs logs;
};

// A log section with one mail: the heading, the data line, then the text. %5d right-aligns the
// number, so 1 is stored as "    1", and snprintf cuts a data line that would pass 79 bytes.
std::string mail(int num, const std::string& title, const std::vector<std::string>& text) {
  char data[80];
  std::snprintf(data, sizeof data, "%5d  95/03/15 08:10:00 XYZ9876   %s", num, title.c_str());
  std::vector<std::string> lines{"-NUM-  -R.DATE- -R.TIME- -SENDER-  -MAIL-", data};
  lines.insert(lines.end(), text.begin(), text.end());
  return dos_lines(lines);
}

// Expects every object to end in LF, as export writes it, since the position moves on from the LF
// found.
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
  TwoLogs logs(mail(1, "tabs", {"a\tb\tc", "trailing blanks   ", "\x1B[31mred"}) +
                   mail(2, "long", long_text),
               // The first log's first mail again, then one of its own.
               mail(1, "tabs", {"a\tb\tc"}) + mail(3, "own", {"of the second log"}));
  const std::vector<json> objects = json_lines(logs.exported(ExportFormat::jsonl));
  // Four mails went in, but the first one stands in both logs and is listed once.
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]["log"], "BBS0301.LOG");
  // With TABs every 4 columns, b lands in column 4 and c in column 8. The three lines also show
  // that the first log's copy was kept, as the second log's copy has only one.
  EXPECT_EQ(objects[0]["text"], "a   b   c\ntrailing blanks\n\u241B[31mred\n");
  // Every line, however many.
  std::string all_lines;
  for (int i = 1; i <= 205; ++i)
    all_lines += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(objects[1]["text"], all_lines);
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
  // The first LF ends the last text line and the second makes a blank line before the banner; the
  // first banner has nothing before it.
  const std::size_t second = out.find("\n\n==> BBS0302.LOG <==\n");
  EXPECT_EQ(first, 0u) << out;
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_LT(out.find("text one\n"), second);
  EXPECT_GT(out.find("text two\n"), second);
}

// Laid out like a mail, but the message stands in the title's place and no text lines follow.
std::string telegram(int num, const std::string& message) {
  char data[80];
  std::snprintf(data, sizeof data, "%5d  95/03/15 08:10:00 XYZ9876   %s", num, message.c_str());
  return dos_lines({"-NUM-  -R.DATE- -R.TIME- -SENDER-  -TELEGRAM-", data});
}

// A telegram's message is its title and it has no text, in both forms; the log is named as
// the command line named it, and each record says whether the marks have it read.
TEST(ExportRecords, TelegramsReadMarksAndTheLogsNameAsGiven) {
  TwoLogs logs(telegram(7, "call me") + mail(1, "one", {"text one"}), mail(2, "two", {"two"}));
  ExportSettings settings;
  // Names go by the order of the logs and replace the files' own names in both forms.
  settings.log_names = {"logs/bbs0301.log", "bbs0302.log"};
  // The number is compared as the log holds it, five columns wide, so only mail 1 counts as read.
  settings.read = [](const ArticleRecord& r) { return r.num == "    1"; };
  const std::vector<json> objects = json_lines(logs.exported(settings));
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]["kind"], "telegram");
  EXPECT_EQ(objects[0]["title"], "call me");
  EXPECT_EQ(objects[0]["text"], "");
  const std::vector<std::pair<const char*, bool>> want = {
      {"logs/bbs0301.log", false}, {"logs/bbs0301.log", true}, {"bbs0302.log", false}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(objects[i]["log"], want[i].first) << i;
    EXPECT_EQ(objects[i]["read"], want[i].second) << i;
  }
  settings.style.format = ExportFormat::text;
  const std::string text = logs.exported(settings);
  EXPECT_EQ(text.find("==> logs/bbs0301.log <==\n"), 0u) << text;
  // The separator that closes the telegram's header is followed directly by the one that opens the
  // next header, so an empty text adds no blank line.
  EXPECT_NE(text.find("TITLE:call me\n" + std::string(79, '-') + "\n" + std::string(79, '-')),
            std::string::npos)
      << "the telegram's header, then at once the next record's: " << text;
  EXPECT_EQ(text.find("\xE2\x98\x86"), std::string::npos) << "no banner (its ☆)";
}

// JSON for a terminal of another codeset has no byte beyond ASCII and reads back the same;
// the text form is in the codeset given, as S writes it, its stand-ins never such bytes.
TEST(ExportRecords, OutsideUtf8JsonIsAsciiAndTheTextTheCodesets) {
  TwoLogs logs(mail(1, std::string(kCGengo), {"\x1B[31m" + std::string(kCGengo), "\x80\xFD"}),
               mail(2, "two", {"two"}));
  ExportSettings settings;
  const std::string utf8 = logs.exported(settings);
  settings.style.ascii_json = true;
  const std::string ascii = logs.exported(settings);
  for (char c : ascii)
    ASSERT_LT(static_cast<unsigned char>(c), 0x80) << ascii;
  EXPECT_EQ(json_lines(ascii), json_lines(utf8));
  EXPECT_NE(ascii.find("\\u241b[31m"), std::string::npos) << ascii;

  // Assigning the whole style also puts ascii_json back to its default.
  settings.style = {ExportFormat::text};
  settings.codeset = "EUC-JP";
  const std::string euc = logs.exported(settings);
  // "Ｃ言語" in EUC-JP, the ESC and the bytes that are no character as '?'.
  EXPECT_NE(euc.find("\n?[31m\xA3\xC3\xB8\xC0\xB8\xEC\n??\n"), std::string::npos) << euc;
  // A terminal may take bytes 0x80-0x9F as control codes, so in EUC-JP they may appear only as the
  // shift bytes 0x8E and 0x8F with a byte from 0xA1 up after them.
  for (std::size_t i = 0; i < euc.size(); ++i) {
    const auto b = static_cast<unsigned char>(euc[i]);
    // A byte 0x80-0x9F only as SS2 or SS3 before the bytes of its character.
    if (b >= 0x80 && b <= 0x9F) {
      EXPECT_TRUE((b == 0x8E || b == 0x8F) && i + 1 < euc.size() &&
                  static_cast<unsigned char>(euc[i + 1]) >= 0xA1)
          << i;
    }
  }
  // The byte check above is not repeated, because lead bytes such as 0x82 and 0x8C fall in that
  // range in Shift-JIS.
  settings.codeset = "SHIFT_JIS";
  EXPECT_NE(logs.exported(settings).find("?[31m" + std::string(kCGengo) + "\n??\n"),
            std::string::npos);
}

TEST(ExportRecords, AWriteThatFailsSaysSo) {
  TwoLogs logs(mail(1, "one", {"text one"}), mail(2, "two", {"text two"}));
  // Linux fails each write to this device with ENOSPC, as on a full disk.
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  // Cleared so that the ENOSPC below can only come from the export, which has to leave errno
  // intact when it returns false.
  errno = 0;
  EXPECT_FALSE(export_records(logs.list, logs.logs, ExportSettings{}, full));
  EXPECT_EQ(errno, ENOSPC);
  ::close(full);
}

}  // namespace
}  // namespace tavrin
