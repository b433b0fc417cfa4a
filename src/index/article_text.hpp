#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "index/article_index.hpp"
#include "platform/dos_text.hpp"

namespace tavrin {

inline constexpr std::size_t kArticlePiece = 80;
// The viewer shows at most this many lines of an article.
inline constexpr int kArticleLines = 200;

// Whether a line of the log ends the article before it: the host's prompts and the next
// listing's heading, tested in this order at the start of the line.
bool is_article_end(std::string_view line);
// The beginnings of the end markers: a line that begins with none of them ends no article.
extern const PieceMarks kArticleEndBeginnings;

// Sets the log's read position to where the record's text begins; fatal_error(2) when the
// system refuses.
void seek_article(DosTextReader& log, const ArticleRecord& record);

// The text of one article, read from the log's current position in the pieces that the old
// line reads gave: at most 80 bytes each, newline included. The viewer, the quote file and
// the ISH extraction all end an article where this reader ends it.
class ArticleText {
 public:
  explicit ArticleText(DosTextReader& log) : log_(log) {}

  // The next piece as the log holds it (CR LF read as '\n'); nothing once the text has
  // ended: at a piece that begins with an end marker, and at a read that met the end of the
  // log, whose bytes are dropped along with it.
  std::optional<std::string> next_piece();
  // The same piece as the old code examined it, without a copy: a C string (cut at a NUL)
  // without its newline, valid until the next read.
  std::optional<std::string_view> next_line();

 private:
  DosTextReader& log_;
  bool ended_ = false;
};

}  // namespace tavrin
