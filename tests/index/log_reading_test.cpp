// The log is read a block at a time and most lines are passed over by their first byte; the
// old reading took a byte at a time. Both must give the same pieces, line numbers, positions
// and records on every input, above all where a line meets the end of a block.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "index/log_parser.hpp"
#include "platform/dos_text.hpp"
#include "support/test_support.hpp"
#include "text/prefix_match.hpp"

namespace tavrin {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// The reader asks the system for blocks of this size, so its buffer ends at these offsets.
constexpr std::size_t kBlock = 128 * 1024;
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

// The parse as the old loop made it from those pieces (no ID file: the handle is the ID).
OldParse old_parse(const std::string& raw, bool teleg) {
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
  while (parse.records.size() < ArticleIndex::kCapacity) {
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

    std::optional<std::string> data = read_line();
    while ((narrow || wide) && data && data->size() > 34 && (*data)[34] == '*')
      data = read_line();
    if (!data) break;

    ArticleRecord r;
    r.sig = mail ? std::string(kMailMarker) : telegram ? std::string(kTelegramMarker) : sig;
    r.num = column(*data, 0, 5);
    r.date = column(*data, 7, 8);
    r.time = column(*data, 16, 8);
    r.sender_id = column(*data, 25, 8);
    if (std::size_t text = r.sender_id.find_first_not_of(' '); text != std::string::npos) {
      r.sender_id = r.sender_id.substr(0, r.sender_id.find(' ', text));
    }
    r.handle = r.sender_id;
    r.extra = wide ? column(*data, 35, 7) : "";
    r.title = column(*data, wide ? 43 : 35, std::string::npos);
    if (!telegram) {
      r.log_pos = pieces[next - 1].offset_after;
      r.line_no = counter;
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

std::vector<Input> every_input() {
  std::vector<Input> all = edge_cases();
  for (Input& input : random_inputs())
    all.push_back(std::move(input));
  return all;
}

// ---- The comparisons ----

std::string describe(const OldPiece& piece) {
  return ::testing::PrintToString(piece.bytes) + (piece.at_end ? " at_end" : "") + " then " +
         std::to_string(piece.offset_after);
}

// Reads the file through the buffered reader, passing lines over wherever the parser would,
// and compares with the old pieces. Returns the lines passed over.
std::int64_t compare_reading(const std::string& path, const std::string& raw,
                             std::size_t max_bytes) {
  const std::vector<OldPiece> expected = old_pieces(raw, max_bytes);
  std::optional<DosTextReader> reader = DosTextReader::open(path);
  if (!reader) {
    ADD_FAILURE() << "cannot open " << path;
    return 0;
  }
  std::size_t next = 0;
  std::int64_t passed_total = 0;
  for (;;) {
    const std::int64_t passed = reader->pass_over_pieces(max_bytes, [](std::string_view text) {
      return !text.empty() && (text.front() == '"' || text.front() == '-');
    });
    passed_total += passed;
    for (std::int64_t i = 0; i < passed; ++i, ++next) {
      if (next >= expected.size()) {
        ADD_FAILURE() << "passed over a line after the last";
        return passed_total;
      }
      const OldPiece& piece = expected[next];
      const bool passable =
          !piece.at_end && piece.bytes.front() != '"' && piece.bytes.front() != '-';
      if (!passable) {
        ADD_FAILURE() << "passed over piece " << next << ": " << describe(piece);
        return passed_total;
      }
    }
    if (passed > 0 && reader->tell() != expected[next - 1].offset_after) {
      ADD_FAILURE() << "after passing over to piece " << next << " at " << reader->tell();
      return passed_total;
    }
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
  }
}

auto fields(const ArticleRecord& r) {
  return std::tie(r.sig, r.num, r.date, r.time, r.sender_id, r.handle, r.title, r.extra, r.log_pos,
                  r.line_no);
}

TEST(LogReading, PiecesAndPositionsAsTheOldReadingGaveThem) {
  TempDir dir;
  for (const Input& input : every_input()) {
    SCOPED_TRACE(input.name);
    write_file(dir.file("BBS.LOG"), input.raw);
    for (std::size_t max_bytes : {kLogPiece, std::size_t{50}, std::size_t{1}}) {
      SCOPED_TRACE(max_bytes);
      compare_reading(dir.file("BBS.LOG"), input.raw, max_bytes);
    }
  }
}

TEST(LogReading, OrdinaryLinesArePassedOverInTheBuffer) {
  TempDir dir;
  const std::string raw = filler_to(2 * kBlock) + std::string(kBlock, 'n') + "\r\n" +
                          std::string(1000, 'l') + "\r\n" + filler_to(kBlock) + closing_records();
  write_file(dir.file("BBS.LOG"), raw);
  const std::int64_t passed = compare_reading(dir.file("BBS.LOG"), raw, kLogPiece);
  const auto lines = static_cast<std::int64_t>(old_pieces(raw, kLogPiece).size());
  // Long lines too: only the pieces that a block's end cuts, and the closing records, are
  // read as pieces.
  EXPECT_GE(passed, lines - 20);
}

TEST(LogReading, RecordsLineNumbersAndSigListAsTheOldParse) {
  TempDir dir;
  for (const Input& input : every_input()) {
    for (bool teleg : {true, false}) {
      SCOPED_TRACE(input.name + (teleg ? "" : ", TELEG=NO"));
      write_file(dir.file("BBS.LOG"), input.raw);
      const OldParse expected = old_parse(input.raw, teleg);
      std::optional<DosTextReader> log = DosTextReader::open(dir.file("BBS.LOG"));
      ASSERT_TRUE(log.has_value());
      ArticleIndex index;
      std::optional<DosTextWriter> sig_list = DosTextWriter::create(dir.file("@TAVRIN@.SIG"));
      parse_capture_log(*log, ParseSettings{&*sig_list, dir.file("BBS.ID"), teleg}, index);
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
  std::optional<DosTextReader> log = DosTextReader::open(dir.file("BBS.LOG"));
  ASSERT_TRUE(log.has_value());
  std::vector<std::int64_t> told;
  ArticleIndex index;
  parse_capture_log(*log, ParseSettings{nullptr, dir.file("BBS.ID"), true}, index,
                    [&told](std::int64_t position) { told.push_back(position); });
  EXPECT_EQ(index.article_count, 2);
  // Six blocks hold the log; each is told once, with a position inside what has been read.
  ASSERT_EQ(told.size(), 6u);
  for (std::size_t i = 0; i < told.size(); ++i) {
    EXPECT_GT(told[i], static_cast<std::int64_t>(i * kBlock) - 100);
    EXPECT_LE(told[i], static_cast<std::int64_t>((i + 1) * kBlock));
  }
}

}  // namespace
}  // namespace tavrin
