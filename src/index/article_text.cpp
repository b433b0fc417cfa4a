#include "index/article_text.hpp"

#include <algorithm>
#include <array>
#include <cstring>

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

void seek_article(DosTextReader& log, std::int64_t position) {
  int error = 0;
  if (!log.seek(position, &error))
    fatal_error(kFatalArticleNotFound, FileFailure{log.path(), error, {}});
}

void seek_article(DosTextReader& log, const ArticleRecord& record) {
  seek_article(log, record.log_pos);
}

ArticlePass pass_over_article(DosTextReader& log, std::int64_t limit) {
  ArticlePass pass;
  pass.end = log.tell();
  while (pass.lines < limit) {
    // The lines that begin with no end marker's first bytes, then one that only its reading
    // can tell.
    pass.lines += log.pass_over_unmarked(kArticlePiece, kArticleEndBeginnings, limit - pass.lines);
    pass.end = log.tell();
    if (pass.lines >= limit) break;
    const PieceView piece = log.read_piece_view(kArticlePiece);
    if (piece.at_end || is_article_end(piece.text.substr(0, piece.text.find('\0')))) {
      pass.ended = true;
      break;
    }
    ++pass.lines;
    pass.end = log.tell();
  }
  return pass;
}

std::int64_t article_text_end(DosTextReader& log, const ArticleRecord& record) {
  if (record.text_end >= record.log_pos) return record.text_end;
  seek_article(log, record);
  return pass_over_article(log).end;
}

void read_article_bytes(DosTextReader& log, std::int64_t from, std::size_t size, std::string& out) {
  int error = 0;
  if (!log.read_at(from, size, out, &error)) {
    fatal_error(kFatalArticleNotFound, FileFailure{log.path(), error, {}});
  }
}

ArticleStretches::ArticleStretches(DosTextReader& log, const ArticleRecord& record,
                                   std::size_t stretch)
    : log_(log),
      at_(record.log_pos),
      end_(article_text_end(log, record)),
      stretch_(std::max(stretch, kLeastStretch)) {}

bool ArticleStretches::next(std::string& bytes, std::int64_t& first_line) {
  if (at_ >= end_) return false;
  const auto size = static_cast<std::size_t>(
      std::min<std::int64_t>(end_ - at_, static_cast<std::int64_t>(stretch_)));
  read_article_bytes(log_, at_, size, bytes);
  // The log is shorter now than the index found it: the text ends where the log does.
  if (bytes.size() < size) end_ = at_ + static_cast<std::int64_t>(bytes.size());
  if (bytes.empty()) return false;
  if (at_ + static_cast<std::int64_t>(bytes.size()) < end_) {
    // Cut after the last newline; in a line longer than the stretch, after a whole number of
    // pieces that leaves the byte after the cut in the stretch, so that a CR there is never
    // taken without the LF that may follow it.
    const std::size_t lf = bytes.rfind('\n');
    bytes.resize(lf != std::string::npos ? lf + 1
                                         : (bytes.size() - 2) / kArticlePiece * kArticlePiece);
  }
  first_line = line_;
  ArticlePieces pieces(bytes);
  while (pieces.next())
    ++line_;
  at_ += static_cast<std::int64_t>(bytes.size());
  return true;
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
      const std::size_t skip = std::min(whole, (at - next_) / kArticlePiece);
      next_ += skip * kArticlePiece;
      line_ += static_cast<int>(skip);
      return next();
    }
    line_ += static_cast<int>(whole) + 1;
    next_ = line_end_ + 1;
    line_end_known_ = false;
  }
  return next();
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

void expand_article_line(std::string_view line, std::uint8_t tab_width, char* cells) {
  std::memset(cells, ' ', kShownColumns);
  cells[kShownColumns] = '\0';
  std::size_t c = 0;
  for (std::size_t i = 0; i < line.size() && i < kShownColumns; ++i) {
    const char b = line[i];
    if (b == '\0') break;
    if (b == '\t') {
      if (tab_width == 0) continue;
      c = (c / tab_width + 1) * tab_width;  // the blanks are there already
    } else {
      if (c < kShownColumns) cells[c] = b;
      ++c;
    }
  }
}

void each_article_line(DosTextReader& log, const ArticleRecord& record, std::uint8_t tab_width,
                       const std::function<bool(std::string_view cells)>& line) {
  char cells[kShownColumns + 1];
  if (record_kind(record) == RecordKind::telegram) {
    for (std::string_view text : kTelegramLines) {
      expand_article_line(text, tab_width, cells);
      if (!line({cells, kShownColumns})) return;
    }
    return;
  }
  seek_article(log, record);
  ArticleText text(log);
  while (const std::optional<std::string_view> read = text.next_line()) {
    expand_article_line(*read, tab_width, cells);
    if (!line({cells, kShownColumns})) return;
  }
}

}  // namespace tavrin
