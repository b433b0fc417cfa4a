// A capture log and an optional ID file after a separator line; the parser reads them with
// telegrams on and off and with every set of instructions its scans can use, and every record
// must stand where the log puts it, its text ending where the viewer's reading ends it.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz_support.hpp"
#include "index/article_text.hpp"
#include "index/handle_lookup.hpp"
#include "index/log_parser.hpp"
#include "text/prefix_match.hpp"

namespace tavrin::fuzz {
namespace {

constexpr std::string_view kIdSeparator = "\n==== ID ====\n";
constexpr std::string_view kHeading = "-NUM-  -R.DATE- -R.TIME- -SENDER-";

std::string_view columns(std::string_view line, std::size_t first, std::size_t count) {
  return line.size() <= first ? std::string_view{} : line.substr(first, count);
}

// The handle the ID file gives a sender, looked up the slow way: every line is read for
// every record.
std::string expected_handle(const std::string& id, const std::vector<ExpectedPiece>& id_file) {
  if (id.empty()) return id;
  const ExpectedPiece* exact = nullptr;
  const ExpectedPiece* prefix = nullptr;
  for (const ExpectedPiece& piece : id_file) {
    const std::string_view line = piece.line();
    if (!exact && line.substr(0, line.find(' ')) == id) exact = &piece;
    if (!prefix && prefix_match(line, id)) prefix = &piece;
  }
  const ExpectedPiece* match = exact ? exact : prefix;
  if (!match) return id;
  const std::string_view line = match->line();
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos || blank + 1 == line.size()) return id;
  return std::string(line.substr(blank + 1, 8));
}

enum class Layout { none, mail, narrow, wide, telegram };

Layout heading_layout(std::string_view line) {
  if (!prefix_match(line, kHeading)) return Layout::none;
  const std::string_view rest = line.substr(kHeading.size());
  if (prefix_match(rest, "  -MAIL-")) return Layout::mail;
  if (prefix_match(rest, "  -TEXT-") || prefix_match(rest, "  -CONTENTS-")) return Layout::narrow;
  if (prefix_match(rest, "          -TEXT-") || prefix_match(rest, "          -CONTENTS-"))
    return Layout::wide;
  if (prefix_match(rest, "  -TELEGRAM-")) return Layout::telegram;
  return Layout::none;
}

bool starred(std::string_view line) {
  return line.size() > 34 && line[34] == '*';
}

void check_fields(const ArticleRecord& r) {
  check(r.num.size() <= 5, "num beyond its 5 columns");
  check(r.date.size() <= 8, "date beyond its 8 columns");
  check(r.time.size() <= 8, "time beyond its 8 columns");
  check(r.sender_id.size() <= 8, "sender ID beyond its 8 columns");
  check(r.handle.size() <= 8, "handle beyond 8 bytes");
  check(r.extra.size() <= 7, "extra beyond its 7 columns");
  check(r.title.size() <= 45, "title beyond the 45 columns a line has");
  if (!r.extra.empty()) check(r.title.size() <= 37, "a wide title beyond its 37 columns");
  check(r.sig.size() <= 25, "SIG name beyond the 25 bytes it is cut from");
}

// A record that the log says where it stands: its data line is piece line_no, found after
// its header (and, in the narrow and wide layouts, lines with '*' in column 34), and its text
// begins with the piece after it.
void check_placed(const ArticleRecord& r, const std::vector<ExpectedPiece>& log,
                  DosTextReader& reader) {
  check(r.line_no >= 2 && static_cast<std::size_t>(r.line_no) <= log.size(),
        "line number outside the log");
  const auto data_at = static_cast<std::size_t>(r.line_no - 1);
  const std::string_view data = log[data_at].line();
  check(r.log_pos == log[data_at].end, "log_pos not just after the data line");

  std::size_t header_at = data_at - 1;
  Layout layout = heading_layout(log[header_at].line());
  while (layout == Layout::none && starred(log[header_at].line()) && header_at > 0) {
    --header_at;
    layout = heading_layout(log[header_at].line());
  }
  check(layout != Layout::none && layout != Layout::telegram, "no header before the data line");
  if (header_at + 1 != data_at) {
    check(layout == Layout::narrow || layout == Layout::wide, "a mail passed over a line");
  }
  if (layout != Layout::mail) check(!starred(data), "a data line with '*' in column 34");
  // A SIG may be called "** MAIL **" too: only the other way round is sure.
  if (layout == Layout::mail) check(r.sig == kMailMarker, "a mail without the mail marker");

  check(r.num == columns(data, 0, 5), "num not from columns 0-4");
  check(r.date == columns(data, 7, 8), "date not from columns 7-14");
  check(r.time == columns(data, 16, 8), "time not from columns 16-23");
  check(prefix_match(columns(data, 25, 8), r.sender_id), "sender ID not from columns 25-32");
  if (layout == Layout::wide) {
    check(r.extra == columns(data, 35, 7), "extra not from columns 35-41");
    check(r.title == columns(data, 43, std::string_view::npos), "wide title not from column 43");
  } else {
    check(r.extra.empty(), "extra outside the wide layout");
    check(r.title == columns(data, 35, std::string_view::npos), "title not from column 35");
  }

  check(reader.seek(r.log_pos), "cannot go back to log_pos");
  const TextPiece again = reader.read_piece(kLogPiece);
  if (data_at + 1 < log.size()) {
    check(again.bytes == log[data_at + 1].bytes, "the text after log_pos reads differently");
  } else {
    check(again.nothing(), "text after the log's last line");
  }

  // The text ends before the first piece that is an end marker or meets the log's end, or
  // after its 200th piece.
  std::int64_t end = r.log_pos;
  for (std::size_t k = data_at + 1; k < log.size() && k <= data_at + kArticleLines; ++k) {
    // The last piece met the end unless its newline or its size ended the read.
    const bool at_end =
        k + 1 == log.size() && log[k].bytes.back() != '\n' && log[k].bytes.size() < kLogPiece;
    if (at_end || is_article_end(log[k].line())) break;
    end = log[k].end;
  }
  check(r.text_end == end, "the text's end is not where the viewer's reading ends it");
}

auto fields_of(const ArticleRecord& r) {
  return std::tie(r.sig, r.num, r.date, r.time, r.sender_id, r.handle, r.title, r.extra, r.log_pos,
                  r.line_no, r.text_end);
}

void parse_and_check(const ScratchDir& dir, std::string_view log_bytes, std::string_view id_bytes,
                     bool teleg) {
  const std::vector<ExpectedPiece> log = expected_pieces(log_bytes, kLogPiece);
  const std::vector<ExpectedPiece> id_file = expected_pieces(id_bytes, kIdFilePiece);
  std::optional<DosTextReader> reader = DosTextReader::open(dir.file("FUZZ.LOG"));
  check(reader.has_value(), "the log does not open");
  std::optional<DosTextWriter> sig_list_file = DosTextWriter::create(dir.file("FUZZ.SIG"));
  check(sig_list_file.has_value(), "the SIG list file does not open");
  ParseSettings settings{&*sig_list_file, dir.file("FUZZ.ID"), teleg};
  auto index = std::make_unique<ArticleIndex>();
  parse_capture_log(*reader, settings, *index);
  check(sig_list_file->close(), "the SIG list file not written");

  check(index->article_count >= 0 && index->article_count <= ArticleIndex::kCapacity,
        "record count outside 0-300");
  std::int64_t last_line = 0;
  for (int i = 0; i < index->article_count; ++i) {
    const ArticleRecord& r = (*index)[i];
    check_fields(r);
    check(r.handle == expected_handle(r.sender_id.str(), id_file),
          "handle not as the ID file says");
    // Only telegrams have no place in the log; a SIG may have the telegram marker's name.
    if (r.line_no == 0) {
      check(teleg, "a telegram with TELEG=NO");
      check(r.sig == kTelegramMarker, "a record without a place that is no telegram");
      check(r.log_pos == 0, "a telegram with a place in the log");
      continue;
    }
    check(r.line_no > last_line, "records out of the log's order");
    last_line = r.line_no;
    check_placed(r, log, *reader);
  }
  check(index->records.size() == static_cast<std::size_t>(index->article_count),
        "records kept beyond the count");
  check(!index->cut || index->full(), "a log said to be cut whose index is not full");

  // The SIG list holds SIG header lines of the log, in its order, each once per appearance.
  const std::string sig_list = dir.read("FUZZ.SIG");
  std::size_t next_line = 0;
  bool any = false;
  for (const ExpectedPiece& listed : expected_pieces(sig_list, kLogPiece + 2)) {
    check(listed.bytes.back() == '\n', "a SIG list line without its newline");
    check(prefix_match(listed.line(), "\";"), "a SIG list line that is no SIG header");
    while (next_line < log.size() && log[next_line].line() != listed.line())
      ++next_line;
    check(next_line < log.size(), "a SIG list line that the log does not hold there");
    ++next_line;
    any = true;
  }
  check(any == index->sig_file_has_entries, "SIG list and its flag disagree");

  // Every other set of instructions, and the log mapped in windows of two pages rather than
  // read, give the same index and SIG list.
  for (std::size_t window : {std::size_t{0}, std::size_t{8192}}) {
    for (VectorLevel level : {VectorLevel::portable, VectorLevel::sse2, VectorLevel::avx2}) {
      if (!vector_level_runs(level) || (window == 0 && level == best_vector_level())) continue;
      std::optional<DosTextReader> again = DosTextReader::open(dir.file("FUZZ.LOG"));
      check(again.has_value(), "the log does not open");
      again->use_vector_level(level);
      again->use_windows(window);
      auto other = std::make_unique<ArticleIndex>();
      parse_capture_log(*again, settings, *other);
      check(other->article_count == index->article_count, "the scans find different records");
      for (int i = 0; i < index->article_count; ++i) {
        check(fields_of((*other)[i]) == fields_of((*index)[i]), "the scans read a record apart");
      }
      check(dir.read("FUZZ.SIG") == sig_list, "the scans write different SIG lists");
    }
  }
}

}  // namespace
}  // namespace tavrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin::fuzz;
  static const ScratchDir dir;
  const std::string_view input = bytes_of(data, size);
  const std::size_t split = input.find(kIdSeparator);
  const std::string_view log = input.substr(0, split);
  dir.write("FUZZ.LOG", log);
  std::string_view id;
  if (split == std::string_view::npos) {
    dir.remove("FUZZ.ID");
  } else {
    id = input.substr(split + kIdSeparator.size());
    dir.write("FUZZ.ID", id);
  }
  parse_and_check(dir, log, id, true);
  parse_and_check(dir, log, id, false);
  return 0;
}
