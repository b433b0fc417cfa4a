#include "common/article_lines.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::TempDir;
using testing::write_file;

// Every line of the record as the walk gives it.
std::vector<std::string> walked_lines(DosTextReader& log, const ArticleRecord& record) {
  std::vector<std::string> lines;
  each_article_line(log, record, 4, [&](std::string_view cells) {
    lines.emplace_back(cells);
    return true;
  });
  return lines;
}

struct Article {
  TempDir dir;
  std::optional<DosTextReader> log;
  ArticleRecord record;

  explicit Article(const std::string& text) {
    write_file(dir.file("A.LOG"), "head\r\n" + text + "-NUM-\r\nafter\r\n");
    log = DosTextReader::open(dir.file("A.LOG"));
    record.log_pos = 6;
  }
};

// Lines asked for in any order are the lines of the walk, however long the text: past the
// buffer's lines, and past so many lines that the notes of where they begin are thinned.
TEST(ShownArticle, EveryLineAsTheWalkGivesItInAnyOrder) {
  struct Case {
    const char* what;
    int lines;
  };
  const Case cases[] = {{"none", 0},
                        {"fewer than the buffer holds", 150},
                        {"a few buffers' worth", 1234},
                        {"enough to thin the notes", 230000}};
  std::mt19937 random(20270103);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    for (int k = 0; k < c.lines; ++k) {
      // Now and then a line of two pieces and a TAB, so that lines and pieces differ.
      text += k % 97 == 0 ? "\t" + std::to_string(k) + std::string(90, '.') : std::to_string(k);
      text += "\r\n";
    }
    Article a(text);
    ASSERT_TRUE(a.log);
    const std::vector<std::string> want = walked_lines(*a.log, a.record);
    LineBuffer buffer;
    ShownArticle shown;
    shown.open(*a.log, a.record);
    ASSERT_EQ(shown.count(), static_cast<std::int64_t>(want.size()));
    if (c.lines > 200 * 1024) {
      EXPECT_GT(shown.note_spacing(), LineBuffer::kLines) << "the notes were thinned";
    }
    std::vector<std::int64_t> asked;
    for (std::int64_t k = 0; k < shown.count() && k < 300; ++k)
      asked.push_back(k);  // down a line at a time
    for (int n = 0; n < 300 && shown.count() > 0; ++n)
      asked.push_back(static_cast<std::int64_t>(random() % want.size()));
    for (std::int64_t k = shown.count() - 1; k >= 0 && k >= shown.count() - 300; --k)
      asked.push_back(k);  // up from the end
    for (std::int64_t k : asked) {
      ASSERT_EQ(shown.line(*a.log, k, 4, buffer), want[static_cast<std::size_t>(k)]) << k;
    }
  }
}

TEST(ShownArticle, ATelegramsLinesAndALogCutShorter) {
  Article a("one\r\ntwo\r\nthree\r\n");
  ASSERT_TRUE(a.log);
  LineBuffer buffer;
  ShownArticle shown;
  ArticleRecord telegram;
  telegram.sig = std::string(kTelegramMarker);
  shown.open(*a.log, telegram);
  ASSERT_EQ(shown.count(), 3);
  EXPECT_EQ(shown.line(*a.log, 2, 4, buffer), kTelegramBanner);
  EXPECT_EQ(shown.line(*a.log, 0, 4, buffer), std::string(80, ' '));

  shown.open(*a.log, a.record);
  ASSERT_EQ(shown.count(), 3);
  // The log rewritten shorter since: the lines it lost are blank, nothing else happens.
  write_file(a.dir.file("A.LOG"), "head\r\none\r\n");
  std::optional<DosTextReader> shorter = DosTextReader::open(a.dir.file("A.LOG"));
  ASSERT_TRUE(shorter);
  EXPECT_EQ(shown.line(*shorter, 2, 4, buffer), std::string(80, ' '));
  EXPECT_EQ(shown.line(*shorter, 0, 4, buffer), "one" + std::string(77, ' '));
}

}  // namespace
}  // namespace tavrin
