/*
 * Checks how an article's text is read out of a log: where it ends, how it is cut into pieces of
 * at most 80 bytes, and what each form of reading gives. Most tests write a small log into a
 * temporary directory, open it with DosTextReader and read it through ArticleText from a record's
 * log_pos. The reader holds one position in the log, so it has to be placed before each new
 * reading. The later tests compare two routes over random texts, the plain line-by-line reading
 * serving as the measure for the fast pass, and a whole-text split for the stretches.
 */
#include "index/article_text.hpp"

#include <gtest/gtest.h>

#include <random>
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

// A marker counts only as a prefix at column 0: "-NUM-" alone ends the text, while " -NUM-" and
// "text -NUM-" do not. What follows the marker is free, but one byte short, as in "-NUM", is
// ordinary text.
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
  // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is added by hand
  // and an empty list returned.
  if (!log) {
    ADD_FAILURE() << "log not opened";
    return pieces;
  }
  ArticleText text(*log);
  while (std::optional<std::string> piece = text.next_piece())
    pieces.push_back(*piece);
  // Asking once more after the end must give nothing again; otherwise a caller could run on into
  // the lines behind the marker.
  EXPECT_FALSE(text.next_piece()) << "the text goes on after it ended";
  return pieces;
}

// The marker test is made at the start of each piece, not only of each line. So 80 x's followed by
// "-NUM-xx" give the one piece of x's, and "z" is not reached. A piece of a full 80 bytes is kept
// without a newline, while the shorter tail "last" is dropped when the log ends before its
// newline.
TEST(ArticleText, WhereTheTextEnds) {
  const std::string x80(80, 'x');
  const std::string y20(20, 'y');
  struct Case {
    const char* name;
    std::string raw;
    std::vector<std::string> pieces;
  };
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
  // "head" and its CR LF take 6 raw bytes, so position 6 is the "f" of "first". Positions count
  // the bytes in the file, not the text after CR LF has become one newline.
  record.log_pos = 6;
  seek_article(*log, record);
  ArticleText text(*log);
  EXPECT_EQ(text.next_piece(), "first\n");
  EXPECT_FALSE(text.next_piece());

  // No file has a position before its start, so the seek fails. The failure arrives as an
  // exception, and its code is compared because FatalError alone would not tell which failure it
  // was.
  record.log_pos = -1;
  try {
    seek_article(*log, record);
    FAIL() << "a position the system refuses must end the run";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code, kFatalArticleNotFound);
  }
}

// A log whose first line is "head", open, and a record whose text begins after it.
struct HeadedLog {
  // The directory is declared before the log so that it is destroyed after it, when the reader is
  // already gone.
  TempDir dir;
  std::optional<DosTextReader> log;
  ArticleRecord record;

  explicit HeadedLog(const std::string& after_head) {
    write_file(dir.file("A.LOG"), "head\r\n" + after_head);
    log = DosTextReader::open(dir.file("A.LOG"));
    record.log_pos = 6;
  }
};

// A record's text read in each form the reader gives: the pieces for the user's files, the
// lines the viewer shows, and the raw stretches, each from the record's place to its end.
TEST(ArticleText, EachFormReadsTheSameTextOfTheRecord) {
  const std::string text =
      "a\tb\r\n" + std::string(100, 'x') + "\r\nnul" + std::string(1, '\0') + "after\r\n";
  // The marker and "next" stand behind the text so that a form that reads too far shows it in its
  // result.
  HeadedLog headed(text + "-NUM-\r\nnext\r\n");
  ASSERT_TRUE(headed.log);
  DosTextReader* log = &*headed.log;
  const ArticleRecord& record = headed.record;

  std::string pieces;
  ArticleText(*log, record).append_rest(pieces);
  EXPECT_EQ(pieces, "a\tb\n" + std::string(100, 'x') + "\nnul" + std::string(1, '\0') + "after\n");

  // The line must hold at most 80 bytes: the subtraction is unsigned and would wrap to a huge
  // count for a longer one.
  const auto shown = [](std::string line) { return line.append(80 - line.size(), ' '); };
  // The four rows follow from three lines: with tab stops every 4 columns "a", tab, "b" becomes "a
  // b", the 100 x's fill one row and 20 columns of the next, and the NUL ends its row at "nul".
  // The pieces and stretches keep the NUL and the "after" behind it.
  const std::vector<std::string> lines = {shown("a   b"), std::string(80, 'x'),
                                          shown(std::string(20, 'x')), shown("nul")};
  char cells[kShownColumns + 1];
  std::vector<std::string> got;
  for (ArticleText reader(*log, record); reader.next_shown(4, cells);)
    got.emplace_back(cells, kShownColumns);
  EXPECT_EQ(got, lines);
  // Skipping counts shown rows, not lines of the log: two rows on is the 20 x's, the second half
  // of the log's second line.
  ArticleText from_the_third(*log, record);
  ASSERT_TRUE(from_the_third.skip(2));
  ASSERT_TRUE(from_the_third.next_shown(4, cells));
  EXPECT_EQ(std::string(cells, kShownColumns), lines[2]);
  EXPECT_FALSE(ArticleText(*log, record).skip(5)) << "the text has four lines";

  std::string bytes;
  // Starts at -1 so that the 0 expected below must have been written by the call.
  std::int64_t first_line = -1;
  ArticleText stretches(*log, record);
  ASSERT_TRUE(stretches.next_stretch(bytes, first_line));
  EXPECT_EQ(bytes, text);
  EXPECT_EQ(first_line, 0);
  EXPECT_FALSE(stretches.next_stretch(bytes, first_line));
}

TEST(ArticleText, ATelegramShowsItsBannerAndHasNoTextInTheLog) {
  HeadedLog headed("not a text\r\n");
  ASSERT_TRUE(headed.log);
  DosTextReader* log = &*headed.log;
  ArticleRecord& telegram = headed.record;
  // The literal is split after \x93 because a hex escape takes in every hex digit that follows,
  // and the "d" would become part of it.
  telegram.sig =
      "@@ \x93"
      "d\x95\xF1";  // "@@ 電報"
  ASSERT_EQ(record_kind(telegram), RecordKind::telegram);
  char cells[kShownColumns + 1];
  std::vector<std::string> got;
  for (ArticleText reader(*log, telegram); reader.next_shown(8, cells);)
    got.emplace_back(cells, kShownColumns);
  // The rows come from the record's kind alone: two blank ones and the banner, though the log does
  // hold a line at log_pos. The forms that read the log give nothing.
  EXPECT_EQ(got, (std::vector<std::string>{std::string(80, ' '), std::string(80, ' '),
                                           std::string(kTelegramBanner)}));
  std::string pieces;
  ArticleText(*log, telegram).append_rest(pieces);
  EXPECT_EQ(pieces, "");
  std::int64_t first_line = 0;
  EXPECT_FALSE(ArticleText(*log, telegram).next_stretch(pieces, first_line));
}

TEST(ExpandTabs, ToTheStopsOfTheWidthLineByLine) {
  struct Case {
    std::string text;
    std::uint8_t width;
    std::string expanded;
  };
  // Columns restart after a newline, so the tab in the second line of "ab\n\tc" fills four
  // columns. In "abcd\te" the tab already stands on a stop and goes on to the next, column 8. A
  // width of 0 drops the tab.
  const Case cases[] = {
      {"a\tb", 4, "a   b"},
      {"\t", 8, std::string(8, ' ')},
      {"abcd\te", 4, "abcd    e"},
      {"ab\n\tc", 4, "ab\n    c"},
      {"a\t\n", 4, "a   \n"},
      {"a\tb", 0, "ab"},
      // A double-byte character takes two columns.
      {"\x83\x41"
       "a\tb",
       4,
       "\x83\x41"
       "a b"},
  };
  for (const Case& c : cases) {
    // The text already in out must stay and must not count as columns: after the five of "kept ",
    // a tab following "a" would otherwise fill two columns instead of three.
    std::string out = "kept ";
    expand_tabs(c.text, c.width, out);
    EXPECT_EQ(out, "kept " + c.expanded) << ::testing::PrintToString(c.text);
  }
}

// An article's text whose lines hold what the reading treats apart: lines of 79, 80, 81 and
// 160 bytes around their CR LF, lone CRs and LFs, NULs, the first bytes of the end markers,
// and now and then a marker, at a line's start or 80 bytes into one, or a Ctrl-Z.
std::string random_text(std::mt19937& random, int lines, bool with_ends) {
  const std::vector<std::string> bits = {"a",
                                         "bc",
                                         " ",
                                         "\t",
                                         "\r",
                                         std::string(1, '\0'),
                                         "\x82\xA0",
                                         "\"",
                                         "-",
                                         "-NU",
                                         "\"#",
                                         std::string(kDelete.substr(0, 2)),
                                         std::string(79, 'w'),
                                         std::string(80, 'x'),
                                         std::string(81, 'y'),
                                         std::string(160, 'z')};
  std::string text;
  for (int k = 0; k < lines; ++k) {
    for (std::size_t n = random() % 4; n > 0; --n)
      text += bits[random() % bits.size()];
    // The marker is added after the line's bits, so it ends the text only where a piece happens to
    // begin there, as when no bits were drawn. Elsewhere it is plain text that both readings must
    // pass over.
    if (with_ends && random() % 500 == 0) {
      text += random() % 2 == 0 ? "-NUM-" : std::string(80, 'q') + "\";";
    }
    text += random() % 16 == 0 ? "\n" : "\r\n";
  }
  return text;
}

// What ArticleText gives from a position: the count of its pieces and where the last ends.
ArticlePass walked(DosTextReader& log, std::int64_t from) {
  seek_article(log, from);
  ArticleText text(log);
  // An article without text has no lines and ends where it began, so the end starts out as from.
  ArticlePass pass{0, from, true};
  while (text.next_line()) {
    ++pass.lines;
    // Taken after each line that was given, so the end stays in front of a marker, which the last,
    // failing call may have read.
    pass.end = log.tell();
  }
  return pass;
}

TEST(PassOverArticle, EndsWhereArticleTextEndsAcrossTheReadersBlocks) {
  // The fixed seed gives the same texts on each run, so a failing round can be repeated.
  std::mt19937 random(19951208);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    // Some texts long enough to cross the reader's blocks, and one that ends the log at a
    // piece without its newline, or at a Ctrl-Z.
    const std::string head = "head\r\n";
    std::string raw = head + random_text(random, round % 3 == 0 ? 9000 : 300, round % 2 == 0);
    if (round % 4 == 1) raw += "tail without newline";
    if (round % 4 == 2) raw += "\x1A after";
    write_file(dir.file("A.LOG"), raw);
    std::optional<DosTextReader> log = DosTextReader::open(dir.file("A.LOG"));
    ASSERT_TRUE(log);
    const auto start = static_cast<std::int64_t>(head.size());
    const ArticlePass whole = walked(*log, start);
    seek_article(*log, start);
    const ArticlePass fast = pass_over_article(*log);
    EXPECT_EQ(fast.lines, whole.lines);
    EXPECT_EQ(fast.end, whole.end);
    EXPECT_TRUE(fast.ended);
    // A limit stops at that line, and the rest goes on from there.
    for (std::int64_t limit : {std::int64_t{0}, std::int64_t{1}, whole.lines / 2, whole.lines}) {
      // The pass before left the log elsewhere, so each limit starts with a seek. A limit of 1
      // needs a text of at least one line, since the count must equal the limit.
      seek_article(*log, start);
      const ArticlePass first = pass_over_article(*log, limit);
      EXPECT_EQ(first.lines, limit);
      // Holds even for the limit whole.lines: the pass stops on its count and does not report the
      // end, although no line is left.
      EXPECT_EQ(first.ended, false) << limit;
      const ArticlePass rest = walked(*log, first.end);
      EXPECT_EQ(first.lines + rest.lines, whole.lines) << limit;
      EXPECT_EQ(rest.end, whole.end) << limit;
    }
  }
}

TEST(ArticleTextStretches, GiveThePiecesOfTheWholeTextWithTheirLines) {
  std::mt19937 random(19960101);
  for (int round = 0; round < 20; ++round) {
    TempDir dir;
    const std::string head = "head\r\n";
    // Drawn without markers, and each line ends in a newline, so the "-NUM-" written behind it
    // stands at a line's start and the article is exactly this text.
    const std::string text = random_text(random, 400, false);
    write_file(dir.file("A.LOG"), head + text + "-NUM-\r\n");
    std::optional<DosTextReader> log = DosTextReader::open(dir.file("A.LOG"));
    ASSERT_TRUE(log);
    ArticleRecord record;
    record.log_pos = static_cast<std::int64_t>(head.size());
    // The index's end, or one found from the text.
    record.text_end = round % 2 == 0 ? record.log_pos + static_cast<std::int64_t>(text.size()) : -1;
    std::vector<std::pair<int, std::string>> want;
    ArticlePieces whole(text);
    while (std::optional<ArticlePieces::Piece> piece = whole.next())
      want.emplace_back(piece->line, piece->text);
    // The sizes move the cuts to different places in the lines; the random part keeps them from
    // falling on the same bytes in each round.
    for (std::size_t size : {std::size_t{1}, ArticleText::kLeastStretch + random() % 7,
                             std::size_t{1000}, ArticleText::kStretch}) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " stretch " << size);
      ArticleText stretches(*log, record);
      std::vector<std::pair<int, std::string>> got;
      std::string bytes;
      std::string joined;
      std::int64_t first = -1;
      while (stretches.next_stretch(bytes, first, size)) {
        joined += bytes;
        ArticlePieces pieces(bytes);
        // Pieces are numbered from the start of their stretch, so the stretch's first line is
        // added to get the number in the whole text. A cut inside a piece would show here as a
        // wrong text or number.
        while (std::optional<ArticlePieces::Piece> piece = pieces.next())
          got.emplace_back(static_cast<int>(first) + piece->line, piece->text);
      }
      EXPECT_EQ(joined, text);
      ASSERT_EQ(got, want);
    }
  }
}

// The log cut shorter than the index found the text: the stretches end where the log does.
TEST(ArticleTextStretches, EndWhereALogCutShorterEnds) {
  TempDir dir;
  write_file(dir.file("A.LOG"), "head\r\n" + std::string(1000, 'x'));
  std::optional<DosTextReader> log = DosTextReader::open(dir.file("A.LOG"));
  ASSERT_TRUE(log);
  ArticleRecord record;
  record.log_pos = 6;
  // Far beyond the file's 1006 bytes, so the end can come only from the log itself.
  record.text_end = 100000;
  ArticleText stretches(*log, record);
  std::string bytes;
  std::string joined;
  std::int64_t first = 0;
  // The bound keeps the test from hanging should the stretches not end. A hundred calls suffice if
  // they give ten bytes each on average.
  for (int n = 0; n < 100 && stretches.next_stretch(bytes, first, ArticleText::kLeastStretch); ++n)
    joined += bytes;
  EXPECT_EQ(joined, std::string(1000, 'x'));
  EXPECT_FALSE(stretches.next_stretch(bytes, first, ArticleText::kLeastStretch));
}

}  // namespace
}  // namespace tavrin
