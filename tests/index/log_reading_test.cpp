// The log is read a block at a time and most lines are passed over where they lie in the
// buffer, 64 bytes at a time by their first bytes; the old reading took a byte at a time.
// Both must give the same pieces, line numbers, positions, records and ends of the records'
// texts on every input and with every set of instructions the scan can use, above all where
// a line, a mark or a Ctrl-Z meets the end of a block of the scan or of the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "index/article_text.hpp"
#include "index/handle_lookup.hpp"
#include "index/log_parser.hpp"
#include "platform/dos_text.hpp"
#include "platform/piece_scan.hpp"
#include "support/test_support.hpp"
#include "text/prefix_match.hpp"
#include "text/sjis.hpp"

namespace tavrin {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// The reader asks the system for blocks of this size, so its buffer ends at these offsets.
constexpr std::size_t kBlock = 128 * 1024;
// The scan takes this many bytes at a time.
constexpr std::size_t kScanBlock = 64;
// How the reader takes the file in: read a block at a time, or mapped a window at a time,
// windows of a block (whose first ends where the first block read ends) or of two pages (a
// window's end every few kilobytes, wherever the window before left the reading).
struct Way {
  const char* name;
  std::size_t window;
};
constexpr std::size_t kTwoPages = 8192;
constexpr Way kWays[] = {
    {"Reads", 0}, {"WindowsOfABlock", kBlock}, {"WindowsOfTwoPages", kTwoPages}};
constexpr std::string_view kHeading = "-NUM-  -R.DATE- -R.TIME- -SENDER-";

// ---- The old reading, a byte at a time over the raw bytes ----

struct OldPiece {
  std::string bytes;
  bool at_end = false;
  std::int64_t offset_after = 0;
};

std::vector<OldPiece> old_pieces(const std::string& raw, std::size_t max_bytes) {
  std::vector<OldPiece> out;
  std::size_t pos = 0;
  for (;;) {
    OldPiece piece;
    while (piece.bytes.size() < max_bytes) {
      if (pos >= raw.size() || raw[pos] == '\x1A') {
        piece.at_end = true;
        break;
      }
      char c = raw[pos++];
      if (c == '\r' && pos < raw.size() && raw[pos] == '\n') c = raw[pos++];
      piece.bytes.push_back(c);
      if (c == '\n') break;
    }
    if (piece.at_end && piece.bytes.empty()) return out;
    piece.offset_after = static_cast<std::int64_t>(pos);
    out.push_back(piece);
  }
}

std::string old_line(const OldPiece& piece) {
  return std::string(piece_line(TextPiece{piece.bytes, piece.at_end}));
}

std::string column(const std::string& line, std::size_t first, std::size_t count) {
  return line.size() <= first ? std::string() : line.substr(first, count);
}

struct OldParse {
  std::vector<ArticleRecord> records;
  std::string sig_list;
};

// The parse as the old loop made it from those pieces (no ID file: the handle is the ID),
// stopping after the limit's record as the old one stopped after its 300th (0: no limit).
OldParse old_parse(const std::string& raw, bool teleg, std::size_t limit) {
  const std::vector<OldPiece> pieces = old_pieces(raw, kLogPiece);
  std::size_t next = 0;
  std::int32_t counter = 0;
  bool ended = false;
  auto read_line = [&]() -> std::optional<std::string> {
    if (ended || next == pieces.size()) {
      ended = true;
      return std::nullopt;
    }
    const OldPiece& piece = pieces[next++];
    ++counter;
    ended = piece.at_end;
    return old_line(piece);
  };

  OldParse parse;
  std::string sig;
  while (limit == 0 || parse.records.size() < limit) {
    std::optional<std::string> line = read_line();
    if (!line) break;
    if (prefix_match(*line, "\";")) {
      parse.sig_list += *line + "\r\n";
      std::string name = column(*line, 2, 25);
      std::size_t quote = name.find('"', name.find_first_not_of('"'));
      sig = name.substr(0, quote);
      continue;
    }
    if (!prefix_match(*line, kHeading)) continue;
    const std::string rest = line->substr(kHeading.size());
    const bool mail = prefix_match(rest, "  -MAIL-");
    const bool narrow = prefix_match(rest, "  -TEXT-") || prefix_match(rest, "  -CONTENTS-");
    const bool wide =
        prefix_match(rest, "          -TEXT-") || prefix_match(rest, "          -CONTENTS-");
    const bool telegram = teleg && prefix_match(rest, "  -TELEGRAM-");
    if (!mail && !narrow && !wide && !telegram) continue;

    // The piece after one that did not end its line, where it ends the line: the rest of
    // that line, passed over (counted as a line); whether it held more than the newline.
    const auto pass_rest = [&] {
      if (next == 0 || next >= pieces.size()) return false;
      const OldPiece& data_piece = pieces[next - 1];
      if (data_piece.at_end || data_piece.bytes.ends_with('\n')) return false;
      const OldPiece& after = pieces[next];
      if (!after.at_end && !after.bytes.ends_with('\n')) return false;
      read_line();
      return after.bytes != "\n";
    };
    std::optional<std::string> data = read_line();
    while ((narrow || wide) && data && data->size() > 34 && (*data)[34] == '*') {
      pass_rest();
      data = read_line();
    }
    if (!data) break;
    const std::int32_t data_line_no = counter;
    const bool title_cut = pass_rest();

    ArticleRecord r;
    r.sig = mail ? std::string(kMailMarker) : telegram ? std::string(kTelegramMarker) : sig;
    r.num = column(*data, 0, 5);
    r.date = column(*data, 7, 8);
    r.time = column(*data, 16, 8);
    std::string sender = column(*data, 25, 8);
    if (std::size_t text = sender.find_first_not_of(' '); text != std::string::npos) {
      sender = sender.substr(0, sender.find(' ', text));
    }
    r.sender_id = sender;
    r.handle = r.sender_id;
    r.extra = wide ? column(*data, 35, 7) : "";
    r.title = column(*data, wide ? 43 : 35, std::string::npos);
    if (title_cut) r.title = whole_characters(r.title);
    if (!telegram) {
      r.log_pos = pieces[next - 1].offset_after;
      r.line_no = data_line_no;
      // The viewer's text: up to an end marker or a piece that meets the end.
      r.text_end = r.log_pos;
      for (std::size_t k = next; k < pieces.size(); ++k) {
        if (pieces[k].at_end || is_article_end(old_line(pieces[k]))) break;
        r.text_end = pieces[k].offset_after;
      }
    }
    parse.records.push_back(r);
  }
  return parse;
}

// ---- Inputs ----

std::string crlf(std::string_view line) {
  return std::string(line) + "\r\n";
}

std::string data_line(std::string_view num, std::string_view sender, std::string_view from33) {
  std::string line = std::string(num) + "  95/03/14 21:05:33 " + std::string(sender);
  line.resize(33, ' ');
  return line + std::string(from33);
}

// Lines of ordinary text up to exactly `offset`, the last one shortened to fit.
std::string filler_to(std::size_t offset) {
  std::string out;
  const std::string line = crlf(std::string(70, 'x'));
  while (out.size() + line.size() + 2 <= offset)
    out += line;
  out += std::string(offset - out.size() - 2, 'y') + "\r\n";
  return out;
}

// A small log to follow an edge case, so that the parse goes on after it.
std::string closing_records() {
  return crlf("\";CLOSING\"") + crlf(std::string(kHeading) + "  -TEXT-") +
         crlf(data_line("  901", "END0001", "  After the edge")) + crlf("text") +
         crlf(std::string(kHeading) + "  -MAIL-") + crlf(data_line("  902", "END0002", "  Mail"));
}

struct Input {
  std::string name;
  std::string raw;
};

std::vector<Input> edge_cases() {
  const std::string heading = std::string(kHeading) + "  -TEXT-";
  const std::string wide = std::string(kHeading) + "          -TEXT-";
  const std::string data = data_line("  123", "ABC1234", "  A title");
  const std::string before = filler_to(kBlock - 1);  // the next byte is the block's last
  std::vector<Input> cases = {
      {"a lone CR as the last byte of a block", before + "\rz\r\n" + closing_records()},
      {"CR LF split across two blocks", before + "\r\n" + closing_records()},
      {"CR LF ending an 80-byte piece across blocks",
       filler_to(kBlock - 80) + std::string(79, 'c') + "\r\n" + closing_records()},
      {"Ctrl-Z as the first byte of a block", filler_to(kBlock) + "\x1A" + closing_records()},
      {"Ctrl-Z as the last byte of a block", before + "\x1A" + closing_records()},
      {"Ctrl-Z after a CR at the end of a block", before + "\r\x1A" + closing_records()},
      {"a heading across two blocks",
       filler_to(kBlock - 20) + crlf(heading) + crlf(data) + closing_records()},
      {"a data line whose LF begins a block",
       filler_to(kBlock - data.size() - 1) + crlf(heading) + crlf(data) + closing_records()},
      {"a starred line across blocks", filler_to(kBlock - 40) + crlf(wide) +
                                           crlf(data_line("  122", "DEF5678", " *passed")) +
                                           crlf(data) + closing_records()},
      {"a SIG header line ending a block", filler_to(kBlock - 12) + crlf("\";PROGRAM\"") +
                                               crlf(heading) + crlf(data) + closing_records()},
      {"a long line across blocks with a heading in its second piece",
       filler_to(kBlock - 100) + std::string(80, 'l') + heading + "\r\n" + data + "\r\n" +
           closing_records()},
      {"pieces of 79, 80 and 81 bytes", crlf(std::string(79, 'a')) + crlf(std::string(80, 'b')) +
                                            crlf(std::string(81, 'c')) + std::string(79, 'd') +
                                            "\r" + "\r\n" + std::string(80, 'e') + "\r" + "x\r\n" +
                                            closing_records()},
      {"a double-byte character across the 80th byte",
       // 79 bytes, then "あ" (82 A0) whose second byte begins the next piece
       std::string(79, 'k') + "\x82\xA0\r\n" + std::string(78, 'k') + "\x82\xA0\r\n" +
           closing_records()},
      {"NUL bytes in headers, data lines and text",
       crlf(std::string("\";NUL\0SIG\"", 10)) + crlf(heading) +
           crlf(data_line("  123", "ABC1234", std::string("  ti\0tle", 8))) +
           crlf(std::string("\0-NUM-", 6)) + crlf(std::string(kHeading) + std::string("\0", 1)) +
           closing_records()},
      {"no newline at all", std::string(3 * kBlock + 17, 'n')},
      {"no newline at all, headings where pieces begin",
       std::string(kBlock / 80 * 80, 'n') + heading + std::string(80 - heading.size(), ' ') + data +
           std::string(80 - data.size(), ' ') + std::string(200, 'n')},
      {"a lone CR in every line", std::string(2000, 'a') + "\r\r\r\n\r-NUM-\r\n"},
      {"LF without CR", "\";LF\"\n" + heading + "\n" + data + "\nbody\n" + closing_records()},
      {"the last line without newline", closing_records() + "tail"},
      {"a heading as the last line", closing_records() + heading},
      {"empty", ""},
  };
  // The same crossings at the second block's end, where the buffer keeps bytes of the first.
  const std::string second = filler_to(2 * kBlock - 1);
  cases.push_back({"CR LF split at the second block", second + "\r\n" + closing_records()});
  cases.push_back({"Ctrl-Z at the second block", second + "\x1A" + closing_records()});
  return cases;
}

// A log of random lines, each of a kind that the parser treats differently, with the bytes
// that the reading rules treat specially scattered through the text.
std::string random_log(std::mt19937& random, std::size_t size, bool with_ctrl_z) {
  const std::string layouts[] = {"  -TEXT-", "  -CONTENTS-", "          -TEXT-",
                                 "  -MAIL-", "  -TELEGRAM-", "  -OTHER-"};
  const char text_bytes[] = {'a', ' ', '*', '-', '"', ';', '\r', '\0', '\x82', '\xA0', '\n'};
  std::string log;
  while (log.size() < size) {
    std::string line;
    switch (random() % 8) {
      case 0:
        line = std::string(kHeading) + layouts[random() % 6];
        break;
      case 1:
        line =
            data_line("  " + std::to_string(random() % 1000), "ID" + std::to_string(random() % 99),
                      random() % 3 == 0 ? " *starred" : "  Title");
        break;
      case 2:
        line = "\";SIG" + std::to_string(random() % 5) + "\"";
        break;
      default:
        for (std::size_t n = random() % 110; n > 0; --n)
          line.push_back(text_bytes[random() % sizeof text_bytes]);
        if (with_ctrl_z && random() % 200 == 0) line.push_back('\x1A');
        break;
    }
    const std::size_t end = random() % 10;
    log += line + (end == 0 ? "" : end == 1 ? "\n" : "\r\n");
  }
  return log;
}

std::vector<Input> random_inputs() {
  std::mt19937 random(19950314);
  std::vector<Input> inputs;
  for (int round = 0; round < 150; ++round) {
    const bool big = round % 10 == 0;
    const std::size_t size = big ? kBlock + random() % (2 * kBlock) : random() % 3000;
    inputs.push_back({"random " + std::to_string(round), random_log(random, size, round % 4 == 0)});
  }
  return inputs;
}

// Logs of the shapes the benchmarks read, small: ordinary text, short host lines of which
// nearly half begin with '-' or '"', long Japanese paragraphs, lines of many kilobytes; and
// host news, where lines that begin as a heading does are many and records far apart.
std::string shape_log(std::mt19937& random, int shape, std::size_t size) {
  const std::string heading = std::string(kHeading) + "  -TEXT-";
  const std::vector<std::string> host = {
      "-- more --",      "-NEWS- today", "-",  "\"OK\"", "\"", "\"#3 board\"",
      "-NUM-",           "-N",           "OK", "",       "> ", "\x91I\x91\xF0\x82\xB5\x82\xC4",
      "\x8D\xED\x8F\x9C"};
  const std::string kanji =
      "\x8A\xBF\x8E\x9A\x82\xCC\x95\xB6\x8F\xCD\x81"
      "B";  // 漢字の文章。
  std::string log;
  int record = 0;
  // Host news: many lines that begin as a heading does, records far apart.
  const std::vector<std::string> news = {"-NEWS- today", "-- more --", "\"OK\"", "OK", "plain"};
  while (log.size() < size) {
    if (random() % (shape == 4 ? 3000 : 40) == 0) {
      const std::string n = std::to_string(++record);
      log += crlf(heading) + crlf(data_line("  " + n, "ID" + n, "  T"));
      continue;
    }
    std::string line;
    switch (shape) {
      case 0:
        line = random() % 10 == 0 ? "-- sig" : std::string(20 + random() % 100, 'x');
        break;
      case 1:
        line = host[random() % host.size()];
        break;
      case 2:
        for (std::size_t n = 50 + random() % 1000; line.size() < n;)
          line += kanji;
        break;
      case 4:
        line = news[random() % news.size()];
        break;
      default:
        line = std::string(4096 + random() % (64 * 1024), 'w');
        for (std::size_t at = random() % 200; at < line.size(); at += 1 + random() % 300)
          line[at] = "-\"N;\r\x8D\x91"[random() % 7];
        break;
    }
    log += crlf(line);
  }
  return log;
}

// Each thing the scan treats apart, put at every offset of a scan block from where the
// scan begins, and at every offset before the end of the reader's first block.
std::vector<Input> block_sweeps() {
  const std::string heading = std::string(kHeading) + "  -TEXT-";
  const std::string record = crlf(heading) + crlf(data_line("  123", "ABC1234", "  A title"));
  const std::vector<std::pair<std::string, std::string>> things = {
      {"a record", record + crlf("text") + crlf("\"#; end")},
      {"a SIG header", crlf("\";SIG\"") + record},
      {"a line beginning as a heading does", crlf("-NEWS-") + crlf("-N") + record},
      {"a line of 200 bytes", crlf(std::string(200, 'l')) + record},
      {"lines of 79, 80 and 160 bytes",
       crlf(std::string(79, 'a')) + crlf(std::string(80, 'b')) + crlf(std::string(160, 'c'))},
      {"a CR before CR LF", std::string(79, 'r') + "\r\r\n" + record},
      // where the second piece of 4 or of 50 bytes begins, after a newline in the same block
      {"a heading as a long line's piece of 4",
       "ab\r\n" + std::string(8, 'c') + heading + std::string(300, 'c') + "\r\n"},
      {"a heading as a long line's piece of 50",
       "ab\r\n" + std::string(50, 'c') + heading + std::string(300, 'c') + "\r\n"},
      {"a Ctrl-Z", "z\x1A" + record},
      {"a Ctrl-Z after a newline", "\r\n\x1A" + record},
      {"a Ctrl-Z after a CR", "\r\x1A" + record},
      {"a Ctrl-Z in a long line", std::string(150, 'k') + "\x1A" + record},
  };
  std::vector<Input> cases;
  for (const auto& [name, bytes] : things) {
    for (std::size_t at = 0; at < kScanBlock + 8; ++at) {
      // As the rest of a line begun before, and after lines of their own.
      cases.push_back({name + " at " + std::to_string(at) + " of a line",
                       std::string(at, 'p') + bytes + closing_records()});
      cases.push_back(
          {name + " after " + std::to_string(at) + " bytes of lines",
           (at < 2 ? std::string(at, '\n') : filler_to(at)) + bytes + closing_records()});
    }
  }
  for (const auto& [name, bytes] : things) {
    if (name != "a record" && name != "a Ctrl-Z" && name != "a Ctrl-Z after a CR") continue;
    // The end of the reader's first block, or of its first window of either size; the end of
    // the first window of two pages also where the reading of a block has no end.
    for (std::size_t end : {kBlock, kTwoPages}) {
      for (std::size_t before = 1; before <= kScanBlock + 4; ++before) {
        cases.push_back(
            {name + " " + std::to_string(before) + " bytes before " + std::to_string(end),
             filler_to(end - before) + bytes + closing_records()});
      }
    }
  }
  return cases;
}

std::vector<Input> shape_inputs() {
  std::mt19937 random(19950315);
  std::vector<Input> inputs;
  for (int shape = 0; shape < 5; ++shape) {
    for (int round = 0; round < 3; ++round) {
      const std::size_t size = round == 0 ? 3 * kBlock : 2000 + random() % 20000;
      inputs.push_back({"shape " + std::to_string(shape) + " round " + std::to_string(round),
                        shape_log(random, shape, size)});
    }
  }
  return inputs;
}

std::string level_name(VectorLevel level) {
  switch (level) {
    case VectorLevel::portable:
      return "portable";
    case VectorLevel::sse2:
      return "SSE2";
    case VectorLevel::avx2:
      return "AVX2";
  }
  return "?";
}

std::vector<Input> joined(std::initializer_list<std::vector<Input>> parts) {
  std::vector<Input> all;
  for (const std::vector<Input>& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<Input> every_input() {
  return joined({edge_cases(), random_inputs(), shape_inputs(), block_sweeps()});
}

// ---- The comparisons ----

std::string describe(const OldPiece& piece) {
  return ::testing::PrintToString(piece.bytes) + (piece.at_end ? " at_end" : "") + " then " +
         std::to_string(piece.offset_after);
}

// How the reading passes pieces over: by a test of their first byte, or by marks (with a
// limit on how many at a time, a third of the times).
struct Passing {
  const PieceMarks* marks = nullptr;
  VectorLevel level = VectorLevel::portable;
  std::uint32_t limits = 0;  // seeds the limits; 0: none
  std::size_t window = 0;    // the reader's windows onto the file; 0: read

  bool stops_at(std::string_view text) const {
    if (marks != nullptr) return marks->mark(text);
    return !text.empty() && (text.front() == '"' || text.front() == '-');
  }
};

// Reads the file through the buffered reader, passing pieces over as `passing` says, and
// compares with the old pieces: every piece passed over is one to pass, and the reading
// stops only before one to stop at, one that needs more of the file or the limit. Returns the
// pieces passed over.
std::int64_t compare_reading(const std::string& path, const std::vector<OldPiece>& expected,
                             std::size_t max_bytes, const Passing& passing) {
  std::optional<DosTextReader> reader = DosTextReader::open(path);
  if (!reader) {
    ADD_FAILURE() << "cannot open " << path;
    return 0;
  }
  reader->use_vector_level(passing.level);
  reader->use_windows(passing.window);
  std::mt19937 random(passing.limits);
  std::size_t next = 0;
  std::int64_t passed_total = 0;
  std::uint64_t buffer_end_stop = ~std::uint64_t{0};
  for (;;) {
    std::int64_t limit = kNoPieceLimit;
    if (passing.limits != 0 && random() % 3 == 0) limit = random() % 5;
    const std::int64_t passed =
        passing.marks == nullptr
            ? reader->pass_over_pieces(
                  max_bytes, [&passing](std::string_view text) { return passing.stops_at(text); })
            : reader->pass_over_unmarked(max_bytes, *passing.marks, limit);
    passed_total += passed;
    if (passed > limit) {
      ADD_FAILURE() << "passed over " << passed << " pieces, the limit " << limit;
      return passed_total;
    }
    for (std::int64_t i = 0; i < passed; ++i, ++next) {
      if (next >= expected.size()) {
        ADD_FAILURE() << "passed over a line after the last";
        return passed_total;
      }
      const OldPiece& piece = expected[next];
      if (piece.at_end || passing.stops_at(old_line(piece))) {
        ADD_FAILURE() << "passed over piece " << next << ": " << describe(piece);
        return passed_total;
      }
    }
    if (passed > 0 && reader->tell() != expected[next - 1].offset_after) {
      ADD_FAILURE() << "after passing over to piece " << next << " at " << reader->tell();
      return passed_total;
    }
    const std::uint64_t blocks = reader->blocks_read();
    const TextPiece piece = reader->read_piece(max_bytes);
    if (next == expected.size()) {
      EXPECT_TRUE(piece.nothing()) << ::testing::PrintToString(piece.bytes);
      return passed_total;
    }
    const OldPiece& want = expected[next++];
    if (piece.bytes != want.bytes || piece.at_end != want.at_end ||
        reader->tell() != want.offset_after) {
      ADD_FAILURE() << "piece " << next - 1 << ": " << ::testing::PrintToString(piece.bytes)
                    << (piece.at_end ? " at_end" : "") << " then " << reader->tell()
                    << ", the old reading: " << describe(want);
      return passed_total;
    }
    // A piece that the buffer held whole, that meets no end and is not one to stop at, is
    // passed over unless the limit came first. A piece of max bytes without a newline that
    // ends the buffer is whole for the reader, not for the scan, which waits for the byte
    // after it: once in each buffer.
    const bool needed_more = reader->blocks_read() != blocks;
    if (!needed_more && !want.at_end && !passing.stops_at(old_line(want)) && passed < limit) {
      const bool ends_buffer = want.bytes.size() == max_bytes && want.bytes.back() != '\n';
      if (!ends_buffer || blocks == buffer_end_stop) {
        ADD_FAILURE() << "stopped before piece " << next - 1
                      << ", which it could pass over: " << describe(want);
        return passed_total;
      }
      buffer_end_stop = blocks;
    }
  }
}

auto fields(const ArticleRecord& r) {
  return std::tie(r.sig, r.num, r.date, r.time, r.sender_id, r.handle, r.title, r.extra, r.log_pos,
                  r.line_no, r.text_end);
}

bool is_big(const Input& input) {
  return input.raw.size() > 16 * 1024;
}

// The piece sizes to read an input in: a log's and an ID file's, and small ones, which make
// most lines long, for the smaller inputs.
std::vector<std::size_t> piece_sizes(const Input& input, std::size_t smallest) {
  if (is_big(input)) return {kLogPiece, kIdFilePiece};
  return {kLogPiece, kIdFilePiece, smallest};
}

TEST(LogReading, PiecesAndPositionsAsTheOldReadingGaveThem) {
  TempDir dir;
  for (const Input& input : joined({edge_cases(), random_inputs(), shape_inputs()})) {
    SCOPED_TRACE(input.name);
    write_file(dir.file("BBS.LOG"), input.raw);
    for (std::size_t max_bytes : piece_sizes(input, 1)) {
      for (const Way& way : kWays) {
        SCOPED_TRACE(std::to_string(max_bytes) + ", " + way.name);
        Passing passing;
        passing.window = way.window;
        compare_reading(dir.file("BBS.LOG"), old_pieces(input.raw, max_bytes), max_bytes, passing);
      }
    }
  }
}

// The scans of each set of instructions, each forced on the reader, and each way of taking the
// file in.
class ScanLevel : public ::testing::TestWithParam<std::tuple<VectorLevel, Way>> {
 protected:
  void SetUp() override {
    if (!vector_level_runs(level())) GTEST_SKIP() << "this processor lacks it";
  }
  VectorLevel level() const { return std::get<0>(GetParam()); }
  std::size_t window() const { return std::get<1>(GetParam()).window; }
  // The portable scan, there for other processors and slow, reads the smaller inputs alone.
  bool reads(const Input& input) const {
    return level() != VectorLevel::portable || !is_big(input);
  }
};

INSTANTIATE_TEST_SUITE_P(LogReading, ScanLevel,
                         ::testing::Combine(::testing::Values(VectorLevel::portable,
                                                              VectorLevel::sse2, VectorLevel::avx2),
                                            ::testing::ValuesIn(kWays)),
                         [](const ::testing::TestParamInfo<std::tuple<VectorLevel, Way>>& param) {
                           return level_name(std::get<0>(param.param)) +
                                  std::get<1>(param.param).name;
                         });

TEST_P(ScanLevel, MarkedPiecesStopTheScan) {
  TempDir dir;
  const PieceMarks headings = PieceMarks::of({"\";", kHeading});
  const std::vector<const PieceMarks*> marks = {&headings, &kArticleEndBeginnings};
  for (const Input& input : every_input()) {
    if (!reads(input)) continue;
    SCOPED_TRACE(input.name);
    write_file(dir.file("BBS.LOG"), input.raw);
    for (std::size_t max_bytes : piece_sizes(input, PieceMarks::kMaxBytes)) {
      SCOPED_TRACE(max_bytes);
      const std::vector<OldPiece> expected = old_pieces(input.raw, max_bytes);
      for (std::size_t m = 0; m < marks.size(); ++m) {
        compare_reading(dir.file("BBS.LOG"), expected, max_bytes,
                        Passing{marks[m], level(), static_cast<std::uint32_t>(m * 7), window()});
      }
    }
  }
}

TEST(LogReading, OrdinaryLinesArePassedOverInTheBuffer) {
  TempDir dir;
  const std::string raw = filler_to(2 * kBlock) + std::string(kBlock, 'n') + "\r\n" +
                          std::string(1000, 'l') + "\r\n" + filler_to(kBlock) + closing_records();
  write_file(dir.file("BBS.LOG"), raw);
  const std::vector<OldPiece> pieces = old_pieces(raw, kLogPiece);
  const auto lines = static_cast<std::int64_t>(pieces.size());
  const PieceMarks headings = PieceMarks::of({"\";", kHeading});
  // Long lines too: only the pieces that a block's end cuts, and the closing records, are
  // read as pieces.
  EXPECT_GE(compare_reading(dir.file("BBS.LOG"), pieces, kLogPiece, Passing{}), lines - 20);
  EXPECT_GE(compare_reading(dir.file("BBS.LOG"), pieces, kLogPiece,
                            Passing{&headings, best_vector_level(), 0}),
            lines - 20);
}

TEST_P(ScanLevel, RecordsLineNumbersTextEndsAndSigListAsTheOldParse) {
  TempDir dir;
  for (const Input& input : every_input()) {
    if (!reads(input)) continue;
    write_file(dir.file("BBS.LOG"), input.raw);
    for (const auto& [teleg, limit] :
         {std::pair{true, 0}, std::pair{false, 0}, std::pair{true, 3}}) {
      SCOPED_TRACE(input.name + (teleg ? "" : ", TELEG=NO") +
                   (limit > 0 ? ", MAX_RECORDS=" + std::to_string(limit) : ""));
      const OldParse expected = old_parse(input.raw, teleg, static_cast<std::size_t>(limit));
      std::optional<DosTextReader> log = DosTextReader::open(dir.file("BBS.LOG"));
      ASSERT_TRUE(log.has_value());
      log->use_vector_level(level());
      log->use_windows(window());
      ArticleIndex index;
      std::optional<DosTextWriter> sig_list = DosTextWriter::create(dir.file("@TAVRIN@.SIG"));
      parse_capture_log(*log, ParseSettings{&*sig_list, dir.file("BBS.ID"), teleg, nullptr, limit},
                        index);
      ASSERT_TRUE(sig_list->close());
      ASSERT_EQ(index.article_count, static_cast<int>(expected.records.size()));
      for (int i = 0; i < index.article_count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fields(index[i]), fields(expected.records[static_cast<std::size_t>(i)]));
      }
      EXPECT_EQ(read_file(dir.file("@TAVRIN@.SIG")), expected.sig_list);
      EXPECT_EQ(index.sig_file_has_entries, !expected.sig_list.empty());
    }
  }
}

TEST(LogReading, ProgressIsToldOnceForEachBlock) {
  TempDir dir;
  const std::string raw = filler_to(5 * kBlock + 100) + closing_records();
  write_file(dir.file("BBS.LOG"), raw);
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    std::optional<DosTextReader> log = DosTextReader::open(dir.file("BBS.LOG"));
    ASSERT_TRUE(log.has_value());
    log->use_windows(way.window);
    std::vector<std::int64_t> told;
    ArticleIndex index;
    parse_capture_log(*log, ParseSettings{nullptr, dir.file("BBS.ID"), true}, index,
                      [&told](std::int64_t position) { told.push_back(position); });
    EXPECT_EQ(index.article_count, 2);
    if (way.window == 0) {
      // Six blocks hold the log; each is told once, with a position inside what has been read.
      ASSERT_EQ(told.size(), 6u);
      for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_GT(told[i], static_cast<std::int64_t>(i * kBlock) - 100);
        EXPECT_LE(told[i], static_cast<std::int64_t>((i + 1) * kBlock));
      }
    } else {
      // A window begins on the page where the one before left the reading.
      EXPECT_GE(told.size(), raw.size() / way.window);
      EXPECT_LE(told.size(), raw.size() / (way.window - 4096) + 1);
      EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
      EXPECT_LE(told.back(), static_cast<std::int64_t>(raw.size()));
    }
  }
}

}  // namespace
}  // namespace tavrin
