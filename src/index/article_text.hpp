#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "index/article_index.hpp"
#include "platform/dos_text.hpp"

namespace tavrin {

inline constexpr std::size_t kArticlePiece = 80;

// The cells of a line of an article as the viewer shows it.
inline constexpr std::size_t kShownColumns = 80;

// "                     ☆  　電　　報　　で　　す　　！  　☆                     "
inline constexpr std::string_view kTelegramBanner =
    "                     \x81\x99  \x81@\x93"
    "d\x81@\x81@\x95\xF1\x81@\x81@\x82\xC5\x81@\x81@\x82\xB7\x81@\x81@\x81I  \x81@\x81\x99"
    "                     ";
// A telegram's lines as the viewer shows them: the log holds no text of it.
inline constexpr std::string_view kTelegramLines[] = {{}, {}, kTelegramBanner};

// One log line as the viewer shows it, into 80 cells and a NUL after them: TABs to the next
// stop of the width (a width of 0 moves no column), what a stop pushes past the 80th cell
// dropped, blanks after the end of the line or a NUL.
void expand_article_line(std::string_view line, std::uint8_t tab_width, char* cells);

// Whether a line of the log ends the article before it: the host's prompts and the next
// listing's heading, tested in this order at the start of the line.
bool is_article_end(std::string_view line);
// The beginnings of the end markers: a line that begins with none of them ends no article.
extern const PieceMarks kArticleEndBeginnings;

// Sets the log's read position to where the record's text begins (or to a place in it that
// tell() gave); fatal_error(2) when the system refuses.
void seek_article(DosTextReader& log, const ArticleRecord& record);
void seek_article(DosTextReader& log, std::int64_t position);

// What a pass over the lines of an article's text found.
struct ArticlePass {
  std::int64_t lines = 0;  // lines passed
  std::int64_t end = 0;    // the raw offset just after the last of them
  bool ended = false;      // the text ended before the limit
};
// Passes over at most `limit` lines of an article's text from the log's read position, ending
// where ArticleText ends it, without looking at the lines that cannot end it.
ArticlePass pass_over_article(DosTextReader& log, std::int64_t limit = kNoPieceLimit);

// The raw offset where the record's text ends: as the index found it, else passed over from
// its beginning, which moves the log's read position.
std::int64_t article_text_end(DosTextReader& log, const ArticleRecord& record);

// The text of one article, read from the log's current position in the pieces that the old
// line reads gave: at most 80 bytes each, newline included. The viewer, the quote file and
// the ISH extraction all end an article where this reader ends it.
// Reads size raw bytes of the log from `from` at once into out, without moving the read
// position; fatal_error(2) when the log cannot be read there.
void read_article_bytes(DosTextReader& log, std::int64_t from, std::size_t size, std::string& out);

// A stretch of an article's bytes that begins where one of its pieces begins (a line, or a
// multiple of 80 bytes into one), walked in the pieces that ArticleText delivers: at most 80
// bytes, CR LF or LF the newline, each piece one line of the viewer.
class ArticlePieces {
 public:
  struct Piece {
    int line = 0;           // from 0
    std::size_t begin = 0;  // offset in the bytes
    std::size_t end = 0;    // offset just after it, its newline included
    std::string_view text;  // as ArticleText::next_line gives it: cut at a NUL, no newline
  };

  explicit ArticlePieces(std::string_view bytes) : bytes_(bytes) {}

  // The next piece; nothing after the last.
  std::optional<Piece> next();
  // The piece that holds the byte at `at`, at or after the next piece; nothing when at lies
  // beyond the last.
  std::optional<Piece> holding(std::size_t at);

 private:
  // Finds the newline of the line that next_ is in, unless known.
  void find_line_end();

  std::string_view bytes_;
  std::size_t next_ = 0;
  int line_ = 0;
  std::size_t line_end_ = 0;  // the newline of the line that next_ is in, or bytes_.size()
  std::size_t text_end_ = 0;  // the line's end without its newline
  bool line_end_known_ = false;
};

// An article's bytes read a stretch at a time, so that a long one is never held whole: each
// stretch ends where a piece ends, and knows the number of its first line.
class ArticleStretches {
 public:
  static constexpr std::size_t kStretch = std::size_t{1} << 20;
  // At least three pieces and a CR LF a stretch.
  static constexpr std::size_t kLeastStretch = 3 * kArticlePiece + 2;

  ArticleStretches(DosTextReader& log, const ArticleRecord& record, std::size_t stretch = kStretch);

  // The next stretch into bytes and the number of its first line; false after the last.
  bool next(std::string& bytes, std::int64_t& first_line);

 private:
  DosTextReader& log_;
  std::int64_t at_;
  std::int64_t end_;
  std::int64_t line_ = 0;
  std::size_t stretch_;
};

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

// Every line of the record's text as the viewer shows it, its 80 cells, one after the other as
// they are read from the log; each is valid during its call, and a call that returns false
// ends the walk.
void each_article_line(DosTextReader& log, const ArticleRecord& record, std::uint8_t tab_width,
                       const std::function<bool(std::string_view cells)>& line);

}  // namespace tavrin
