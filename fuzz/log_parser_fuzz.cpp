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
#include "index/record_view.hpp"
#include "text/prefix_match.hpp"
#include "text/sjis.hpp"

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

// The piece did not end its line: the pieces after it hold the rest.
bool went_on(const std::vector<ExpectedPiece>& log, std::size_t k) {
  return k + 1 < log.size() && !log[k].bytes.ends_with('\n') && log[k].bytes.size() == kLogPiece;
}

void check_fields(const ArticleRecord& r) {
  check(r.num.size() <= 5, "num beyond its 5 columns");
  check(r.date.size() <= 8, "date beyond its 8 columns");
  check(r.time.size() <= 8, "time beyond its 8 columns");
  check(r.sender_id.size() <= 8, "sender ID beyond its 8 columns");
  check(r.handle.size() <= 8, "handle beyond 8 bytes");
  check(r.extra.size() <= 7, "extra beyond its 7 columns");
  check(r.title.size() <= 45, "title beyond the 45 columns a line has");
  check(!r.title_cut || whole_characters(r.title).size() == r.title.size(),
        "a title cut in half a character");
  if (!r.extra.empty()) check(r.title.size() <= 37, "a wide title beyond its 37 columns");
  check(r.sig.size() <= 25, "SIG name beyond the 25 bytes it is cut from");
}

// A record that the log says where it stands: its data line is piece line_no, found after
// its header (and, in the narrow and wide layouts, lines with '*' in column 34, whole), and
// its text begins with the line after it: a data line longer than a piece keeps its rest out.
void check_placed(const ArticleRecord& r, const std::vector<ExpectedPiece>& log,
                  DosTextReader& reader) {
  check(r.line_no >= 2 && static_cast<std::size_t>(r.line_no) <= log.size(),
        "line number outside the log");
  const auto data_at = static_cast<std::size_t>(r.line_no - 1);
  const std::string_view data = log[data_at].line();
  // The rest of a data line that ends in the piece after it; a piece that runs on too is no
  // rest (a log without line ends) and stays the text's first line.
  std::size_t text_at = data_at + 1;
  bool rest = false;
  if (went_on(log, data_at) && !went_on(log, data_at + 1)) {
    rest = log[data_at + 1].bytes != "\n";
    text_at = data_at + 2;
  }
  check(r.log_pos == log[text_at - 1].end, "log_pos not just after the data line");
  check(r.title_cut == rest, "a title said to be cut whose line did not go on, or the reverse");

  std::size_t header_at = data_at - 1;
  Layout layout = heading_layout(log[header_at].line());
  while (layout == Layout::none && header_at > 0) {
    // A line passed over, or the rest of one that ends in the piece after its first.
    std::size_t start = header_at;
    if (went_on(log, header_at - 1) && !went_on(log, header_at) &&
        starred(log[header_at - 1].line()))
      start = header_at - 1;
    if (!starred(log[start].line()) || start == 0) break;
    header_at = start - 1;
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
  const auto title_of = [&](std::size_t column) {
    std::string title(columns(data, column, layout == Layout::wide ? 37 : 45));
    return rest ? std::string(whole_characters(title)) : title;
  };
  if (layout == Layout::wide) {
    check(r.extra == columns(data, 35, 7), "extra not from columns 35-41");
    check(r.title == title_of(43), "wide title not from column 43");
  } else {
    check(r.extra.empty(), "extra outside the wide layout");
    check(r.title == title_of(35), "title not from column 35");
  }

  check(reader.seek(r.log_pos), "cannot go back to log_pos");
  const TextPiece again = reader.read_piece(kLogPiece);
  if (text_at < log.size()) {
    check(again.bytes == log[text_at].bytes, "the text after log_pos reads differently");
  } else {
    check(again.nothing(), "text after the log's last line");
  }

  // The text ends before the first piece that is an end marker or meets the log's end.
  std::int64_t end = r.log_pos;
  for (std::size_t k = text_at; k < log.size(); ++k) {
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
                  r.line_no, r.text_end, r.title_cut);
}

// The views of the records the parser found: every record of the stages' choice stands once,
// places and records map onto each other, and in thread order each thread's records stand
// together from its head on, all of one SIG.
void check_views(const ArticleIndex& index) {
  const RecordList list({index});
  std::vector<std::vector<ViewStage>> all_stages = {{in_thread_order()}};
  if (list.article_count > 0)
    all_stages.push_back({only_sig(list[0].sig.str()), in_thread_order()});
  for (const std::vector<ViewStage>& stages : all_stages) {
    const RecordView view(list, stages);
    std::vector<char> seen(static_cast<std::size_t>(list.article_count), 0);
    for (int at = 0; at < view.size(); ++at) {
      const RecordNumber r = view.record_at(Position{at});
      check(r.value >= 0 && r.value < list.article_count, "a view holds a record past the list");
      check(seen[static_cast<std::size_t>(r.value)]++ == 0, "a view holds a record twice");
      check(view.position_of(r) == Position{at}, "a record's place is not where it stands");
      const ThreadOfRecord thread = view.thread_of(r);
      check(!thread.members.empty() && thread.members.front() == thread.head,
            "a thread that does not begin with its head");
      const int head_at = view.position_of(thread.head)->value;
      for (std::size_t k = 0; k < thread.members.size(); ++k) {
        check(view.position_of(thread.members[k]) == Position{head_at + static_cast<int>(k)},
              "a thread's records apart in thread order");
        check(list[thread.members[k].value].sig == list[r.value].sig, "a thread of two SIGs");
      }
      check(view.columns(r).reply == (thread.head != r), "a reply not under its thread's head");
    }
    if (stages.size() == 1) check(view.size() == list.article_count, "thread order lost records");
  }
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

  check(index->article_count >= 0, "a negative record count");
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
  check(!index->cut, "a log said to be cut without a limit");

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
  check_views(*index);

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
