/*
 * Reads one article's text out of a capture log and cuts it into pieces of at most 80 bytes, each
 * a line of the viewer. One route goes through the log's read position: next_view() fetches a
 * piece, tests it for an end marker, and the piece and line methods shape what it gives. The
 * other, next_stretch(), reads raw bytes by offset, and ArticlePieces cuts them. Both routes must
 * cut alike, or a line number found by a search would name another line in the viewer. Telegrams
 * are answered from kTelegramLines and never touch the log.
 */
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

// Reads size raw bytes of the log from `from` at once into out, without moving the read
// position; fatal_error(2) when the log cannot be read there.
void read_article_bytes(DosTextReader& log, std::int64_t from, std::size_t size, std::string& out) {
  int error = 0;
  if (!log.read_at(from, size, out, &error)) {
    fatal_error(kFatalArticleNotFound, FileFailure{log.path(), error, {}});
  }
}

}  // namespace

// Built from the list that is_article_end() tests, so that a marker added there also stops the
// quick pass. It is filled at start-up, so another file's static initialiser cannot count on it.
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
  // An article without lines ends where it begins.
  pass.end = log.tell();
  while (pass.lines < limit) {
    // The lines that begin with no end marker's first bytes, then one that only its reading
    // can tell.
    pass.lines += log.pass_over_unmarked(kArticlePiece, kArticleEndBeginnings, limit - pass.lines);
    // Taken before the next read, which goes past the line even when that line is an end marker;
    // the marker must stay outside the text.
    pass.end = log.tell();
    // With the limit used up the next line is not examined, so ended stays false even if a marker
    // follows directly.
    if (pass.lines >= limit) break;
    const PieceView piece = log.read_piece_view(kArticlePiece);
    if (piece.at_end || is_article_end(piece.text.substr(0, piece.text.find('\0')))) {
      pass.ended = true;
      break;
    }
    // It only began like a marker, so it counts as text and the quick pass resumes after it.
    ++pass.lines;
    pass.end = log.tell();
  }
  return pass;
}

void ArticlePieces::find_line_end() {
  // The newline is kept over the pieces of one line: a line of 8000 bytes is searched once, not
  // 100 times.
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
  // A line of 200 bytes gives pieces of 80, 80 and 40. One of exactly 80 bytes and CR LF gives a
  // full piece, then an empty one that holds just the newline.
  if (text_end_ - next_ >= kArticlePiece) {
    piece.end = next_ + kArticlePiece;
  } else {
    // The last line may have no newline, and then line_end_ + 1 would lie beyond the bytes.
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
      // The cap matters when `at` is on the newline. With 159 bytes of text, CR at 159 and LF at
      // 160, whole is 1 but 160 / 80 is 2; skipping two would land on the LF, inside the piece
      // that runs from 80 to 161.
      const std::size_t skip = std::min(whole, (at - next_) / kArticlePiece);
      next_ += skip * kArticlePiece;
      line_ += static_cast<int>(skip);
      return next();
    }
    // The full pieces and the one that takes the rest with the newline, empty or not: 3 for a line
    // of 200 bytes, 2 for one of 80.
    line_ += static_cast<int>(whole) + 1;
    next_ = line_end_ + 1;
    line_end_known_ = false;
  }
  return next();
}

ArticleText::ArticleText(DosTextReader& log) : log_(log), at_(log.tell()) {}

ArticleText::ArticleText(DosTextReader& log, const ArticleRecord& record)
    : ArticleText(log, record_kind(record), record.log_pos) {
  // A text_end of -1 leaves end_ unknown, and next_stretch() then finds it by a pass. One equal to
  // log_pos is a known, empty text.
  if (record.text_end >= record.log_pos) end_ = record.text_end;
}

ArticleText::ArticleText(DosTextReader& log, RecordKind kind, std::int64_t position)
    : log_(log),
      telegram_(kind == RecordKind::telegram),
      seek_pending_(!telegram_),
      at_(position) {}

void ArticleText::seek_if_pending() {
  if (!seek_pending_) return;
  seek_article(log_, at_);
  seek_pending_ = false;
}

std::optional<PieceView> ArticleText::next_view() {
  if (ended_ || telegram_) return std::nullopt;
  seek_if_pending();
  const PieceView piece = log_.read_piece_view(kArticlePiece);
  if (piece.at_end || is_article_end(piece.text.substr(0, piece.text.find('\0')))) {
    // Remembered because the read has already gone past the marker: another one would deliver what
    // follows the article.
    ended_ = true;
    return std::nullopt;
  }
  return piece;
}

bool ArticleText::skip(std::int64_t lines) {
  if (ended_) return false;
  if (telegram_) {
    const auto left = static_cast<std::int64_t>(std::size(kTelegramLines) - telegram_line_);
    telegram_line_ += static_cast<std::size_t>(std::min(lines, left));
    // Of three lines, skip(3) is true though none is left, and skip(4) is false.
    return lines <= left;
  }
  seek_if_pending();
  if (pass_over_article(log_, lines).ended) ended_ = true;
  return !ended_;
}

std::optional<std::string> ArticleText::next_piece() {
  const std::optional<PieceView> piece = next_view();
  if (!piece) return std::nullopt;
  std::string bytes;
  bytes.reserve(piece->text.size() + 1);
  // Bytes after a NUL are kept here, while next_line() cuts them off.
  bytes.append(piece->text);
  if (piece->newline) bytes += '\n';
  return bytes;
}

std::optional<std::string_view> ArticleText::next_line() {
  const std::optional<PieceView> piece = next_view();
  if (!piece) return std::nullopt;
  return piece->text.substr(0, piece->text.find('\0'));
}

bool ArticleText::next_shown(std::uint8_t tab_width, char* cells) {
  if (telegram_) {
    if (telegram_line_ >= std::size(kTelegramLines)) return false;
    expand_article_line(kTelegramLines[telegram_line_++], tab_width, cells);
    return true;
  }
  const std::optional<PieceView> piece = next_view();
  if (!piece) return false;
  // The expansion stops at a NUL, as the old code's C string did.
  expand_article_line(piece->text, tab_width, cells);
  return true;
}

void ArticleText::append_rest(std::string& out) {
  while (const std::optional<PieceView> piece = next_view()) {
    out += piece->text;
    // A full piece out of a longer line carries no newline, so the line comes out whole again.
    if (piece->newline) out += '\n';
  }
}

void ArticleText::write_rest(DosTextWriter& out) {
  while (const std::optional<PieceView> piece = next_view()) {
    out.write(piece->text);
    if (piece->newline) out.write("\n");
  }
}

bool ArticleText::next_stretch(std::string& bytes, std::int64_t& first_line, std::size_t stretch) {
  if (telegram_) return false;
  if (end_ < 0) {
    // Only the first call for a text of unknown end gets here. It moves the log's read position;
    // the reads by offset below do not.
    seek_article(log_, at_);
    end_ = pass_over_article(log_).end;
  }
  if (at_ >= end_) return false;
  stretch = std::max(stretch, kLeastStretch);
  const auto size = static_cast<std::size_t>(
      std::min<std::int64_t>(end_ - at_, static_cast<std::int64_t>(stretch)));
  read_article_bytes(log_, at_, size, bytes);
  // The log is shorter now than the index found it: the text ends where the log does.
  if (bytes.size() < size) end_ = at_ + static_cast<std::int64_t>(bytes.size());
  if (bytes.empty()) return false;
  // True only after a full read, as a short one has just moved end_. So there are at least
  // kLeastStretch (242) bytes here, and the cut below leaves at least 240 of a line without a
  // newline: at_ always advances.
  if (at_ + static_cast<std::int64_t>(bytes.size()) < end_) {
    // Cut after the last newline; in a line longer than the stretch, after a whole number of
    // pieces that leaves the byte after the cut in the stretch, so that a CR there is never
    // taken without the LF that may follow it.
    const std::size_t lf = bytes.rfind('\n');
    // A full stretch of 1048576 bytes without a newline is cut to 13107 pieces, 1048560 bytes; the
    // other 16 are read again with the next stretch.
    bytes.resize(lf != std::string::npos ? lf + 1
                                         : (bytes.size() - 2) / kArticlePiece * kArticlePiece);
  }
  first_line = stretch_line_;
  // Counts the pieces after the cut, so that the next stretch's first_line carries on from this
  // one's.
  ArticlePieces pieces(bytes);
  while (pieces.next())
    ++stretch_line_;
  at_ += static_cast<std::int64_t>(bytes.size());
  return true;
}

void expand_tabs(std::string_view text, std::uint8_t tab_width, std::string& out) {
  std::size_t column = 0;
  for (char c : text) {
    if (c == '\t') {
      // At width 8 a TAB in column 3 becomes 5 blanks and one in column 8 becomes 8. At width 0
      // next equals column and the TAB vanishes.
      const std::size_t next = tab_stop(column, tab_width);
      out.append(next - column, ' ');
      column = next;
      continue;
    }
    column = c == '\n' ? 0 : column + 1;
    out += c;
  }
}

// The caller's cells must have room for 81 bytes.
void expand_article_line(std::string_view line, std::uint8_t tab_width, char* cells) {
  std::memset(cells, ' ', kShownColumns);
  cells[kShownColumns] = '\0';
  std::size_t c = 0;
  for (std::size_t i = 0; i < line.size() && i < kShownColumns; ++i) {
    const char b = line[i];
    if (b == '\0') break;
    if (b == '\t') {
      c = tab_stop(c, tab_width);  // the blanks are there already
    } else {
      // TABs can carry c past the last cell while bytes are still left: ten of them at width 8 put
      // it at 80, and what follows is dropped.
      if (c < kShownColumns) cells[c] = b;
      ++c;
    }
  }
}

void each_article_line(DosTextReader& log, const ArticleRecord& record, std::uint8_t tab_width,
                       const std::function<bool(std::string_view cells)>& line) {
  char cells[kShownColumns + 1];
  ArticleText text(log, record);
  while (text.next_shown(tab_width, cells)) {
    // The callback must leave the log's read position as it found it, since the next line is read
    // from there.
    if (!line({cells, kShownColumns})) return;
  }
}

}  // namespace tavrin
