#include "index/article_text.hpp"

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
  if (!log.seek(record.log_pos)) fatal_error(kFatalArticleNotFound);
}

std::optional<std::string> ArticleText::next_piece() {
  if (ended_) return std::nullopt;
  TextPiece piece = log_.read_piece(kArticlePiece);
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
