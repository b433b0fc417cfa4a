/*
 * Finds where an article's text ends in the log and hands the text out in pieces, either straight
 * from the log or from bytes already in memory. ArticleText reads on from the log's current
 * position, so seek_article() has to come first. read_article_bytes() uses both when the record
 * has no known end, then fetches the whole range at once. ArticlePieces walks such a range without
 * testing for end markers, since the range already stops before them.
 */
#include "index/article_text.hpp"

#include <algorithm>
#include <array>

#include "platform/fatal_error.hpp"
#include "text/prefix_match.hpp"

namespace tavrin {

namespace {

// "削除しますか", "-NUM-", "選択してください", "\";", "\"#;"
constexpr std::array<std::string_view, 5> kEndMarkers = {
    "\x8D\xED\x8F\x9C\x82\xB5\x82\xDC\x82\xB7\x82\xA9",
    "-NUM-",
    "\x91I\x91\xF0\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2",
    "\";",
    "\"#;",
};

}  // namespace

// Built from the table that is_article_end() uses, so a marker added there reaches both.
const PieceMarks kArticleEndBeginnings = [] {
  PieceMarks marks;
  for (std::string_view marker : kEndMarkers)
    marks.add(marker);
  return marks;
}();

bool is_article_end(std::string_view line) {
  for (std::string_view marker : kEndMarkers) {
    if (prefix_match(line, marker)) return true;
  }
  return false;
}

void seek_article(DosTextReader& log, const ArticleRecord& record) {
  int error = 0;
  if (!log.seek(record.log_pos, &error))
    fatal_error(kFatalArticleNotFound, FileFailure{log.path(), error, {}});
}

void read_article_bytes(DosTextReader& log, const ArticleRecord& record, std::string& out) {
  std::int64_t end = record.text_end;
  // Catches -1 as well as an end before the start, which would make the length below negative.
  if (end < record.log_pos) {
    seek_article(log, record);
    ArticleText text(log);
    // Taken before the first read, so an article that begins with an end marker comes out empty;
    // in the loop the end moves only after an accepted piece, which leaves the marker out.
    end = log.tell();
    for (int line = 0; line < kArticleLines && text.next_line(); ++line)
      end = log.tell();
  }
  int error = 0;
  if (!log.read_at(record.log_pos, static_cast<std::size_t>(end - record.log_pos), out, &error)) {
    fatal_error(kFatalArticleNotFound, FileFailure{log.path(), error, {}});
  }
}

void ArticlePieces::find_line_end() {
  if (line_end_known_) return;
  const std::size_t lf = bytes_.find('\n', next_);
  line_end_ = lf == std::string_view::npos ? bytes_.size() : lf;
  // A CR before the newline is part of it.
  text_end_ = line_end_ > next_ && line_end_ < bytes_.size() && bytes_[line_end_ - 1] == '\r'
                  ? line_end_ - 1
                  : line_end_;
  line_end_known_ = true;
}

std::optional<ArticlePieces::Piece> ArticlePieces::next() {
  if (next_ >= bytes_.size()) return std::nullopt;
  find_line_end();
  Piece piece;
  piece.line = line_++;
  piece.begin = next_;
  // 200 bytes of text give pieces of 80, 80 and 40, the last with the newline. Exactly 80 give a
  // full piece and then one with empty text that holds just the newline.
  if (text_end_ - next_ >= kArticlePiece) {
    piece.end = next_ + kArticlePiece;
  } else {
    piece.end = std::min(line_end_ + 1, bytes_.size());
    line_end_known_ = false;
  }
  const std::string_view text = bytes_.substr(next_, std::min(text_end_, piece.end) - next_);
  piece.text = text.substr(0, text.find('\0'));
  next_ = piece.end;
  return piece;
}

std::optional<ArticlePieces::Piece> ArticlePieces::holding(std::size_t at) {
  if (at >= bytes_.size()) return std::nullopt;
  // Line by line up to the one that holds it, then its pieces of 80 bytes before it at once.
  while (next_ < bytes_.size() && at >= next_) {
    find_line_end();
    const std::size_t whole = (text_end_ - next_) / kArticlePiece;
    if (at <= line_end_) {
      // The limit matters when the byte is in the newline: with 159 bytes of text, CR at 159 and
      // LF at 160, 160 / 80 is 2, but only one full piece comes before the one holding the LF.
      const std::size_t skip = std::min(whole, (at - next_) / kArticlePiece);
      next_ += skip * kArticlePiece;
      line_ += static_cast<int>(skip);
      return next();
    }
    // Counts the full pieces and the closing one, as next() would: 3 for 200 bytes of text.
    line_ += static_cast<int>(whole) + 1;
    next_ = line_end_ + 1;
    line_end_known_ = false;
  }
  return next();
}

std::optional<std::string> ArticleText::next_piece() {
  if (ended_) return std::nullopt;
  TextPiece piece = log_.read_piece(kArticlePiece);
  // The marker test applies to every piece, so a marker at the start of a long line's later piece
  // ends the article too.
  if (is_article_end(piece_line(piece)) || piece.at_end) {
    ended_ = true;
    return std::nullopt;
  }
  return std::move(piece.bytes);
}

std::optional<std::string_view> ArticleText::next_line() {
  if (ended_) return std::nullopt;
  const PieceView piece = log_.read_piece_view(kArticlePiece);
  const std::string_view line = piece.text.substr(0, piece.text.find('\0'));
  if (is_article_end(line) || piece.at_end) {
    ended_ = true;
    return std::nullopt;
  }
  return line;
}

}  // namespace tavrin
