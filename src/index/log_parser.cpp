#include "index/log_parser.hpp"

#include <optional>

#include "index/article_text.hpp"
#include "index/handle_lookup.hpp"
#include "index/sig_name.hpp"
#include "text/prefix_match.hpp"
#include "text/sjis.hpp"

namespace tavrin {

namespace {

enum class Layout { none, sig_header, mail, narrow, wide, telegram };

constexpr std::string_view kHeading = "-NUM-  -R.DATE- -R.TIME- -SENDER-";
// A line that begins with neither can be no SIG header line and no heading.
constexpr PieceMarks kHeadingBeginnings = PieceMarks::of({"\";", kHeading});

Layout layout_of(std::string_view line, bool teleg) {
  if (prefix_match(line, "\";")) return Layout::sig_header;
  if (!prefix_match(line, kHeading)) return Layout::none;
  std::string_view rest = line.substr(kHeading.size());
  if (prefix_match(rest, "  -MAIL-")) return Layout::mail;
  if (prefix_match(rest, "  -TEXT-") || prefix_match(rest, "  -CONTENTS-")) return Layout::narrow;
  if (prefix_match(rest, "          -TEXT-") || prefix_match(rest, "          -CONTENTS-")) {
    return Layout::wide;
  }
  if (teleg && prefix_match(rest, "  -TELEGRAM-")) return Layout::telegram;
  return Layout::none;
}

// The bytes of columns [first, first + count) that the line has.
std::string field(std::string_view line, std::size_t first, std::size_t count) {
  if (line.size() <= first) return {};
  return std::string(line.substr(first, count));
}

std::string sender_id_of(std::string_view line) {
  std::string id = field(line, 25, 8);
  std::size_t text = id.find_first_not_of(' ');
  if (text != std::string::npos) {
    std::size_t blank = id.find(' ', text);
    if (blank != std::string::npos) id.resize(blank);
  }
  return id;
}

ArticleRecord record_from(std::string_view data_line, Layout layout) {
  ArticleRecord record;
  record.num = field(data_line, 0, 5);
  record.date = field(data_line, 7, 8);
  record.time = field(data_line, 16, 8);
  record.sender_id = sender_id_of(data_line);
  if (layout == Layout::wide) {
    record.extra = field(data_line, 35, 7);
    record.title = field(data_line, 43, std::string_view::npos);
  } else {
    record.title = field(data_line, 35, std::string_view::npos);
  }
  return record;
}

std::string_view up_to_nul(std::string_view bytes) {
  return bytes.substr(0, bytes.find('\0'));
}

// The lines of the log as views into the reader's buffer, each valid until the next one is
// read. Lines that cannot matter are counted without being looked at.
class LogLines {
 public:
  explicit LogLines(DosTextReader& log) : log_(log) {}

  // Counts the lines up to the next that begins with one of the marks, or that only the piece
  // read can tell, at most `limit` of them; how many.
  std::int64_t pass_over(const PieceMarks& marks, std::int64_t limit = kNoPieceLimit) {
    if (ended_ || pending_) return 0;
    const std::int64_t passed = log_.pass_over_unmarked(kLogPiece, marks, limit);
    line_counter_ += passed;
    return passed;
  }

  // The next line, newline removed, with any NUL and what follows it; nothing when the read
  // met the end without a byte.
  std::optional<std::string_view> next_bytes() {
    if (pending_) {
      const std::string_view text = *pending_;
      pending_.reset();
      ended_ = pending_ended_;
      went_on_ = pending_went_on_;
      return text;
    }
    if (ended_) return std::nullopt;
    PieceView piece = log_.read_piece_view(kLogPiece);
    if (piece.nothing()) {
      ended_ = true;
      return std::nullopt;
    }
    ++line_counter_;
    ended_ = piece.at_end;
    went_on_ = !piece.newline && !piece.at_end;
    return piece.text;
  }
  // The next line as the old code examined it: up to a NUL.
  std::optional<std::string_view> next() {
    std::optional<std::string_view> bytes = next_bytes();
    if (bytes) bytes = up_to_nul(*bytes);
    return bytes;
  }

  // 64 bits: a log of more than 2^31 lines is only some gigabytes.
  std::int64_t line_counter() const { return line_counter_ - (pending_ ? 1 : 0); }
  std::int64_t position() const { return pending_ ? pending_start_ : log_.tell(); }
  // The last line read met the end of the log.
  bool ended() const { return !pending_ && ended_; }
  // The last line read was longer than a piece: its bytes go on in the pieces after it.
  bool went_on() const { return !pending_ && went_on_; }
  // The rest of the line read last, passed over, where the line ends in the piece after it:
  // whether it held more than the newline. A piece that does not end a line either is no
  // rest of the host's (a log without line ends, a lone CR at each 80th byte): it stays the
  // next line, as the old line read delivered it.
  bool pass_rest_of_line() {
    if (!went_on()) return false;
    const std::int64_t start = log_.tell();
    const std::optional<std::string_view> rest = next_bytes();
    if (!rest) return false;
    if (!went_on_) return !rest->empty();
    pending_ = rest;
    pending_start_ = start;
    pending_ended_ = ended_;
    pending_went_on_ = went_on_;
    return false;
  }
  // A line kept for the next read is given back to the log, which then stands before it.
  void give_back() {
    if (!pending_) return;
    log_.seek(pending_start_);
    pending_.reset();
    --line_counter_;
    ended_ = false;
  }

 private:
  DosTextReader& log_;
  std::int64_t line_counter_ = 0;
  bool ended_ = false;
  bool went_on_ = false;
  // The piece read after a line that went on, when it was no rest of it; valid as long as
  // nothing else is read.
  std::optional<std::string_view> pending_;
  std::int64_t pending_start_ = 0;
  bool pending_ended_ = false;
  bool pending_went_on_ = false;
};

// The text of the record found last, until its end is found: the viewer shows it up to its
// end marker or the end of the log. The lines passed over and read after the record tell
// where that is, in the same pass.
class OpenText {
 public:
  bool open() const { return index_ != nullptr; }
  // Held by its place, which stays where the index's records move as it grows.
  void open_for(ArticleIndex& index, std::size_t slot) {
    index_ = &index;
    slot_ = slot;
  }
  // A line read, which began at `start`: an end, or a line of the text.
  void read(std::string_view line, bool at_end, std::int64_t start) {
    if (open() && (at_end || is_article_end(line))) close(start);
  }
  void close(std::int64_t end) {
    if (index_ != nullptr) index_->records[slot_].text_end = end;
    index_ = nullptr;
  }
  // The text goes on beyond where the reading of the log stopped: its lines are passed over,
  // and the log is left where the reading stopped.
  void finish(DosTextReader& log) {
    if (!open()) return;
    const std::int64_t stopped = log.tell();
    close(pass_over_article(log).end);
    log.seek(stopped);
  }

 private:
  ArticleIndex* index_ = nullptr;
  std::size_t slot_ = 0;
};

// Tells the shell how far the reading has got, once for each block read from the log.
class ProgressReport {
 public:
  ProgressReport(const DosTextReader& log, const ParseProgress& progress)
      : log_(log), progress_(progress), blocks_(log.blocks_read()) {}

  void check() {
    if (!progress_ || log_.blocks_read() == blocks_) return;
    blocks_ = log_.blocks_read();
    progress_(log_.tell());
  }

 private:
  const DosTextReader& log_;
  const ParseProgress& progress_;
  std::uint64_t blocks_;
};

// The data line that a heading announces: the line after it, or in the narrow and wide layouts
// the first after it whose column 34 is not "*"; nothing at the end of the log.
std::optional<std::string_view> data_line_after(LogLines& lines, Layout layout) {
  std::optional<std::string_view> data = lines.next();
  if (layout == Layout::narrow || layout == Layout::wide) {
    while (data && data->size() > 34 && (*data)[34] == '*') {
      // The rest of a long line passed over is no data line.
      lines.pass_rest_of_line();
      data = lines.next();
    }
  }
  return data;
}

// After the index is full: whether the log holds another record from where the reading
// stopped, a heading of a record's layout with its data line after it. SIG header lines are
// passed over like any other line.
bool another_record_follows(LogLines& lines, bool teleg) {
  for (;;) {
    lines.pass_over(kHeadingBeginnings);
    std::optional<std::string_view> line = lines.next_bytes();
    if (!line) return false;
    const Layout layout = layout_of(*line, teleg);
    if (layout == Layout::none || layout == Layout::sig_header) continue;
    return data_line_after(lines, layout).has_value();
  }
}

}  // namespace

void parse_capture_log(DosTextReader& log, const ParseSettings& settings, ArticleIndex& index,
                       const ParseProgress& progress_callback) {
  DosTextWriter* const sig_list = settings.sig_list;
  std::string current_sig;
  LogLines lines(log);
  ProgressReport progress(log, progress_callback);

  OpenText text;
  index.limit = settings.max_records;

  while (!index.full()) {
    lines.pass_over(text.open() ? kArticleEndBeginnings : kHeadingBeginnings);
    progress.check();
    const std::int64_t start = lines.position();
    std::optional<std::string_view> line = lines.next_bytes();
    if (!line) {
      text.close(start);
      break;
    }
    text.read(*line, lines.ended(), start);
    // A NUL differs from every byte of the tests, so the bytes after it cannot change them.
    Layout layout = layout_of(*line, settings.teleg);
    if (layout == Layout::none) continue;
    line = up_to_nul(*line);
    if (layout == Layout::sig_header) {
      if (sig_list) {
        sig_list->write(*line);
        sig_list->write("\n");
      }
      if (settings.sig_lines) {
        settings.sig_lines->append(*line);
        settings.sig_lines->push_back('\n');
      }
      index.sig_file_has_entries = true;
      current_sig = sig_name_of(*line);
      continue;
    }

    std::optional<std::string_view> data = data_line_after(lines, layout);
    // A header with no data line after it yields nothing.
    if (!data) break;

    ArticleRecord record = record_from(*data, layout);
    const std::int64_t data_line_no = lines.line_counter();
    // A data line longer than the layout's columns (the host cut a long title there, and a
    // reply's prefix pushed it further): the title keeps its whole characters, and the rest
    // of the line is no part of the text.
    if (lines.went_on()) {
      const std::string title(record.title);
      if (lines.pass_rest_of_line()) {
        record.title = whole_characters(title);
        record.title_cut = true;
      }
    }
    switch (layout) {
      case Layout::mail:
        record.sig = kMailMarker;
        break;
      case Layout::telegram:
        record.sig = kTelegramMarker;
        break;
      default:
        record.sig = current_sig;
        break;
    }
    if (layout != Layout::telegram) {
      record.log_pos = lines.position();
      record.line_no = data_line_no;
    }
    index.append(std::move(record));
    if (layout != Layout::telegram) {
      const auto slot = static_cast<std::size_t>(index.article_count - 1);
      ArticleRecord& added = index.records[slot];
      if (lines.ended()) {
        added.text_end = added.log_pos;
      } else {
        text.open_for(index, slot);
      }
    }
  }
  // The last record's text, when the index filled before its end.
  lines.give_back();
  text.finish(log);
  if (index.full()) {
    // The log is left where the reading stopped, as if it had not looked further.
    const std::int64_t stopped = lines.position();
    index.cut = another_record_follows(lines, settings.teleg);
    log.seek(stopped);
  }

  if (!settings.id_file_path.empty())
    resolve_handles(index, settings.id_file_path, log.vector_level());
}

}  // namespace tavrin
