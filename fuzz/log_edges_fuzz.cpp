// A capture log placed across the first edge of the reader's buffer: lines of plain text
// before it up to the edge of the first block read (and of the first window mapped), moved
// by up to 512 bytes either way, so that the log's lines, headings, data lines and Ctrl-Z
// fall on both sides of it. Every way of reading (a block at a time, mapped in small
// windows, mapped as a long log is, with each set of instructions the scans can use) must
// give the log's own index: the records, SIG lines and text ends the log gives read alone,
// moved by the text before it.
//
// Input: two bytes that choose the shift (-512 to 511), then the log.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz_support.hpp"
#include "index/log_parser.hpp"

namespace tavrin::fuzz {
namespace {

// The reader's first block, and the windows the test reading maps.
constexpr std::int64_t kBlockEdge = 128 * 1024;
constexpr std::int64_t kWindowEdge = 8192;
constexpr std::size_t kSmallWindow = 8192;

// Lines of plain text up to exactly `size` bytes, CR LF each, none of them a piece the parser
// looks at twice; how many lines.
std::int64_t fill_to(std::string& out, std::int64_t size) {
  std::int64_t lines = 0;
  while (size > 0) {
    // Each line of 2 to 78 bytes and its newline, the last two lines sharing what is left.
    std::int64_t line = std::min<std::int64_t>(size, 72);
    if (size - line == 1) --line;  // no 1-byte remainder, which could hold no newline
    out.append(static_cast<std::size_t>(line - 2), 'f');
    out += "\r\n";
    size -= line;
    ++lines;
  }
  return lines;
}

struct Parsed {
  std::unique_ptr<ArticleIndex> index = std::make_unique<ArticleIndex>();
  std::string sig_lines;
};

Parsed parse(const ScratchDir& dir, std::size_t window, VectorLevel level) {
  std::optional<DosTextReader> reader = DosTextReader::open(dir.file("EDGE.LOG"));
  check(reader.has_value(), "the log does not open");
  reader->use_vector_level(level);
  if (window != SIZE_MAX) reader->use_windows(window);
  Parsed parsed;
  parse_capture_log(*reader, ParseSettings{nullptr, {}, true, &parsed.sig_lines}, *parsed.index);
  check(!reader->read_failed(), "the reading failed");
  return parsed;
}

auto fields_of(const ArticleRecord& r) {
  return std::tie(r.sig, r.num, r.date, r.time, r.sender_id, r.handle, r.title, r.extra,
                  r.title_cut);
}

// The index of the log placed after `before` bytes of `lines` lines is its own, moved.
void check_moved(const Parsed& own, const Parsed& placed, std::int64_t before, std::int64_t lines) {
  check(placed.index->article_count == own.index->article_count, "other records found");
  check(placed.sig_lines == own.sig_lines, "other SIG header lines found");
  for (int i = 0; i < own.index->article_count; ++i) {
    const ArticleRecord& a = (*own.index)[i];
    const ArticleRecord& b = (*placed.index)[i];
    check(fields_of(a) == fields_of(b), "a record's fields read otherwise");
    // A telegram has no place in the log.
    const bool placed_in_log = a.line_no != 0;
    check(b.line_no == (placed_in_log ? a.line_no + lines : 0), "a line number not moved");
    check(b.log_pos == (placed_in_log ? a.log_pos + before : 0), "a place not moved");
    check(b.text_end == (a.text_end >= 0 ? a.text_end + before : -1), "a text's end not moved");
  }
}

}  // namespace
}  // namespace tavrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin;
  using namespace tavrin::fuzz;
  static const ScratchDir dir;
  InputReader input(bytes_of(data, size));
  const std::int64_t shift = static_cast<std::int64_t>(input.word() % 1024) - 512;
  const std::string_view log = input.rest();

  dir.write("EDGE.LOG", log);
  const Parsed own = parse(dir, 0, VectorLevel::portable);

  for (const std::int64_t edge : {kBlockEdge, kWindowEdge}) {
    std::string placed;
    const std::int64_t before = edge + shift;
    const std::int64_t lines = fill_to(placed, before);
    placed += log;
    dir.write("EDGE.LOG", placed);
    // A block at a time, the first block's end inside the log; small windows, the first
    // window's end there; and as a long log is read by default, mapped.
    for (const std::size_t window : {std::size_t{0}, kSmallWindow, SIZE_MAX}) {
      for (const VectorLevel level :
           {VectorLevel::portable, VectorLevel::sse2, VectorLevel::avx2}) {
        if (!vector_level_runs(level)) continue;
        check_moved(own, parse(dir, window, level), before, lines);
      }
    }
  }
  return 0;
}
