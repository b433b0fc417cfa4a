/*
 * Checks where an article's text begins and ends inside a log. is_article_end is tried alone on
 * single lines; the other tests write a small log to a temporary directory, open it with
 * DosTextReader and let ArticleText take pieces from the reader's current position. seek_article
 * sets that position from a record, so it has to run before the first piece is read.
 */
#include "index/article_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fatal_error.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::TempDir;
using testing::write_file;

// "削除しますか", "選択してください"
constexpr std::string_view kDelete = "\x8D\xED\x8F\x9C\x82\xB5\x82\xDC\x82\xB7\x82\xA9";
constexpr std::string_view kChoose =
    "\x91I\x91\xF0\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

// A marker counts only when whole and at the first byte of the line; whatever follows it is
// ignored.
TEST(IsArticleEnd, TheFiveMarkersAtTheStartOfALine) {
  struct Case {
    std::string line;
    bool end;
  };
  const Case cases[] = {
      {std::string(kDelete) + "(Y/N)", true},
      {"-NUM-  -R.DATE- -R.TIME- -SENDER-  -TEXT-", true},
      {"-NUM-", true},
      {std::string(kChoose), true},
      {"\";PROGRAM\"", true},
      {"\"#;", true},
      {"\"#;more", true},
      {"", false},
      {" -NUM-", false},
      {"-NUM", false},
      {"\"", false},
      {"\"#", false},
      {"\"PROGRAM\";", false},
      // The first half of a marker's first double-byte character only.
      {std::string(kDelete.substr(0, 1)), false},
      {"text -NUM-", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(is_article_end(c.line), c.end);
  }
}

// Every piece the reader gives from the start of a log holding raw.
std::vector<std::string> pieces_of(const std::string& raw) {
  TempDir dir;
  write_file(dir.file("A.LOG"), raw);
  std::optional<DosTextReader> log = DosTextReader::open(dir.file("A.LOG"));
  std::vector<std::string> pieces;
  // ASSERT_TRUE needs a function returning void, so the failure is added by hand and an empty list
  // returned.
  if (!log) {
    ADD_FAILURE() << "log not opened";
    return pieces;
  }
  ArticleText text(*log);
  while (std::optional<std::string> piece = text.next_piece())
    pieces.push_back(*piece);
  // The end must hold when asked again, even with unread lines behind the marker, such as "after"
  // in the first case below.
  EXPECT_FALSE(text.next_piece()) << "the text goes on after it ended";
  return pieces;
}

TEST(ArticleText, WhereTheTextEnds) {
  const std::string x80(80, 'x');
  const std::string y20(20, 'y');
  struct Case {
    const char* name;
    std::string raw;
    std::vector<std::string> pieces;
  };
  // A piece holds at most 80 bytes, and each piece is tested for a marker as if it were a line. So
  // 100 bytes give 80, then 20 with the newline, and a -NUM- at byte 81 ends the text. After
  // exactly 80 bytes the newline is a piece of its own.
  const Case cases[] = {
      {"up to a marker line, which is not part of it",
       "one\r\ntwo\r\n-NUM-  -R.DATE-\r\nafter\r\n",
       {"one\n", "two\n"}},
      {"a marker first: no text", "\"#;\r\ntext\r\n", {}},
      {"to the end of the log", "one\r\ntwo\r\n", {"one\n", "two\n"}},
      {"a last line without newline is dropped", "one\r\nlast", {"one\n"}},
      {"a Ctrl-Z ends the log", "one\r\n\x1Atwo\r\n", {"one\n"}},
      {"a line of 100 bytes comes in two pieces",
       x80 + y20 + "\r\nz\r\n",
       {x80, y20 + "\n", "z\n"}},
      {"a marker in bytes 81 onward ends the text after the first 80",
       x80 + "-NUM-xx\r\nz\r\n",
       {x80}},
      {"a line of exactly 80 bytes and its newline", x80 + "\r\n-NUM-\r\n", {x80, "\n"}},
      {"an empty log", "", {}},
      {"bytes are kept, CR LF read as a newline", "a\tb\x81\x40\rc\r\n", {"a\tb\x81\x40\rc\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pieces_of(c.raw), c.pieces);
  }
}

TEST(ArticleText, StartsWhereTheRecordSays) {
  TempDir dir;
  write_file(dir.file("A.LOG"), "head\r\nfirst\r\n-NUM-\r\n");
  std::optional<DosTextReader> log = DosTextReader::open(dir.file("A.LOG"));
  ASSERT_TRUE(log);
  ArticleRecord record;
  // A byte offset into the raw file, where CR LF counts as two: "head\r\n" is 6 bytes, so the text
  // starts at "first".
  record.log_pos = 6;
  seek_article(*log, record);
  ArticleText text(*log);
  EXPECT_EQ(text.next_piece(), "first\n");
  EXPECT_FALSE(text.next_piece());

  // No file has a negative offset, so the seek itself fails, and that must arrive as a FatalError
  // with the article's own code.
  record.log_pos = -1;
  try {
    seek_article(*log, record);
    FAIL() << "a position the system refuses must end the run";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code, kFatalArticleNotFound);
  }
}

}  // namespace
}  // namespace tavrin
