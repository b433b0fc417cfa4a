/*
 * Turns one log record into rows of 80 cells, and those rows back into plain text.
 * load_article_lines either writes the fixed telegram rows or seeks to the record and lays out its
 * lines through expand_article_line. viewer_text runs the same loading into a buffer of its own
 * and trims the rows, so both forms share one layout.
 */
#include "common/article_lines.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "index/article_text.hpp"

namespace tavrin {

namespace {

constexpr int kWidth = static_cast<int>(LineBuffer::kWidth);
// The text's end that the reading of the log finds is the end of what the buffer holds.
static_assert(LineBuffer::kLines == kArticleLines);

void fill_line(LineBuffer& lines, int k, std::string_view text) {
  char* cells = lines.data(k);
  std::memset(cells, ' ', LineBuffer::kWidth);
  std::memcpy(cells, text.data(), std::min(text.size(), LineBuffer::kWidth));
  cells[LineBuffer::kWidth] = '\0';
}

}  // namespace

void expand_article_line(std::string_view line, std::uint8_t tab_width, char* cells) {
  std::memset(cells, ' ', LineBuffer::kWidth);
  cells[LineBuffer::kWidth] = '\0';
  int c = 0;
  for (std::size_t i = 0; i < line.size() && i < LineBuffer::kWidth; ++i) {
    const char b = line[i];
    if (b == '\0') break;
    if (b == '\t') {
      if (tab_width == 0) continue;
      // With a width of 4, column 5 goes to (5 / 4 + 1) * 4 = 8, and column 8 on to 12.
      c = (c / tab_width + 1) * tab_width;  // the blanks are there already
    } else {
      if (c < kWidth) cells[c] = b;
      ++c;
    }
  }
}

int load_article_lines(DosTextReader& log, const ArticleRecord& record, std::uint8_t tab_width,
                       LineBuffer& lines) {
  if (record_kind(record) == RecordKind::telegram) {
    fill_line(lines, 0, "");
    fill_line(lines, 1, "");
    fill_line(lines, 2, kTelegramBanner);
    return 3;
  }
  seek_article(log, record);
  ArticleText text(log);
  int k = 0;
  for (; k < LineBuffer::kLines; ++k) {
    const std::optional<std::string_view> line = text.next_line();
    if (!line) break;
    expand_article_line(*line, tab_width, lines.data(k));
  }
  return k;
}

std::string viewer_text(DosTextReader& log, const ArticleRecord& record, std::uint8_t tab_width) {
  // On the heap, as the buffer takes 200 * 81 = 16200 bytes.
  auto lines = std::make_unique<LineBuffer>();
  const int count = load_article_lines(log, record, tab_width, *lines);
  std::string text;
  for (int k = 0; k < count; ++k) {
    std::string_view line = lines->line(k);
    // A row of blanks alone gives npos, and npos + 1 wraps to 0, so it becomes an empty line.
    line = line.substr(0, line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace tavrin
