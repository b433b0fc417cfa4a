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

// The column that a TAB at `column` moves to: the next stop of the width; a width of 0 moves
// no column. Columns count cells, which are bytes: a double-byte character takes two of each.
constexpr std::size_t tab_stop(std::size_t column, std::uint8_t tab_width) {
  return tab_width == 0 ? column : (column / tab_width + 1) * tab_width;
}
// A text with its TABs made blanks up to their stops, each '\n' beginning a line again; every
// other byte as it is, the line as long as it is. Appended to out.
void expand_tabs(std::string_view text, std::uint8_t tab_width, std::string& out);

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

// The text of one article, read from the log: the one reader of it that every caller uses. It
// knows where the text begins and where it ends (ArticleText ends it at a piece that begins
// with an end marker, and at a read that met the end of the log, whose bytes are dropped along
// with it, the log's first Ctrl-Z included); its pieces as the old line reads gave them, at
// most 80 bytes each, CR LF read as '\n'; the lines the viewer shows of them; the lines a
// telegram shows, of which the log holds no text; and the stretches of its raw bytes that a
// search reads at once. A reader is read in one of these forms.
class ArticleText {
 public:
  // An article's bytes read a stretch at a time, so that a long one is never held whole.
  static constexpr std::size_t kStretch = std::size_t{1} << 20;
  // At least three pieces and a CR LF a stretch.
  static constexpr std::size_t kLeastStretch = 3 * kArticlePiece + 2;

  // The text from the log's read position.
  explicit ArticleText(DosTextReader& log);
  // The record's text from its beginning. The log's read position is set when the first
  // piece is read (fatal_error(2) when the system refuses).
  ArticleText(DosTextReader& log, const ArticleRecord& record);
  // The text of a record of that kind from a place in it that tell() gave.
  ArticleText(DosTextReader& log, RecordKind kind, std::int64_t position);

  // Sets the log's read position now rather than at the first read, so that a place the
  // system refuses ends the run before anything else is done.
  void seek() { seek_if_pending(); }
  // Passes over `lines` lines without looking at those that cannot end the text; false when
  // it ended before them.
  bool skip(std::int64_t lines);

  // The next piece as the log holds it, its newline '\n'; nothing once the text has ended,
  // and nothing of a telegram.
  std::optional<std::string> next_piece();
  // The same piece as the old code examined it, without a copy: a C string (cut at a NUL)
  // without its newline, valid until the next read.
  std::optional<std::string_view> next_line();
  // The next line as the viewer shows it, into 80 cells and a NUL (expand_article_line); a
  // telegram's lines are kTelegramLines. False after the last.
  bool next_shown(std::uint8_t tab_width, char* cells);
  // Every piece left, as next_piece gives them: the text as the user's files take it.
  void append_rest(std::string& out);
  // The same into a DOS text file (each '\n' CR LF again).
  void write_rest(DosTextWriter& out);

  // The next stretch of the text's raw bytes into bytes, and the number of its first line:
  // each stretch ends where a piece ends (ArticlePieces walks it), at most `stretch` bytes
  // long unless a piece needs more. A log found shorter than the index found the text ends
  // the text where the log ends. False after the last, and for a telegram.
  bool next_stretch(std::string& bytes, std::int64_t& first_line, std::size_t stretch = kStretch);

 private:
  // The next piece as the reader's buffer holds it; nothing once the text has ended.
  std::optional<PieceView> next_view();
  void seek_if_pending();

  DosTextReader& log_;
  bool telegram_ = false;
  std::size_t telegram_line_ = 0;
  bool ended_ = false;
  bool seek_pending_ = false;
  // Where the text is still to be read from: its beginning, or the next stretch.
  std::int64_t at_ = 0;
  // Where its raw bytes end; -1 until it is known.
  std::int64_t end_ = -1;
  std::int64_t stretch_line_ = 0;
};

// Every line of the record's text as the viewer shows it, its 80 cells, one after the other as
// they are read from the log; each is valid during its call, and a call that returns false
// ends the walk.
void each_article_line(DosTextReader& log, const ArticleRecord& record, std::uint8_t tab_width,
                       const std::function<bool(std::string_view cells)>& line);

}  // namespace tavrin
