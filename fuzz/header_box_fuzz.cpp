// A record's fields as the log gives them (any bytes, any length): the header box keeps its
// four rows of 72 bytes, its frame in the line-drawing codes at the same cells of every row,
// each field in its own cells, and no character of a field joined with the byte after it.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "screens/header_box.hpp"
#include "text/sjis.hpp"

namespace tavrin::fuzz {
namespace {

constexpr std::string_view kVertical = "\x86\xA5";

// The characters of a row as the text screen places them: where each begins.
std::vector<std::size_t> character_starts(std::string_view row) {
  std::vector<std::size_t> starts;
  std::size_t pos = 0;
  while (pos < row.size()) {
    starts.push_back(pos);
    take_sjis_char(row, pos);
  }
  return starts;
}

bool starts_at(const std::vector<std::size_t>& starts, std::size_t pos) {
  return std::find(starts.begin(), starts.end(), pos) != starts.end();
}

// The text between two cells of a row that a field fills, from a character boundary to one.
void check_field(std::string_view row, const std::vector<std::size_t>& starts, std::size_t from,
                 std::size_t to, std::string_view what) {
  check(starts_at(starts, from), what);
  check(to == row.size() || starts_at(starts, to), what);
}

}  // namespace
}  // namespace tavrin::fuzz

// Byte i (0-6): how many bytes the field i takes of the rest, in the order SIG, NUM, date,
// time, sender ID, extra, title.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin;
  using namespace tavrin::fuzz;
  InputReader in(bytes_of(data, size));
  std::size_t sizes[7];
  for (std::size_t& s : sizes)
    s = in.byte() % 64;
  ArticleRecord r;
  // A field holds no more than the log's columns give it: the rest of its bytes are cut.
  r.sig = in.bytes(sizes[0]);
  r.num = in.bytes(sizes[1]);
  r.date = in.bytes(sizes[2]);
  r.time = in.bytes(sizes[3]);
  r.sender_id = in.bytes(sizes[4]);
  r.extra = in.bytes(sizes[5]);
  r.title = in.bytes(sizes[6]);

  const std::array<std::string, 4> rows = header_box_rows(r);
  for (const std::string& row : rows) {
    check(row.size() == 72, "a row of the box that is not 72 bytes");
    const std::vector<std::size_t> starts = character_starts(row);
    check(row[0] == ' ' && row[71] == ' ', "the blank around the box");
    check(starts_at(starts, 1) && starts_at(starts, 69), "the frame cut from its cells");
  }
  for (int i : {1, 2}) {
    const std::string& row = rows[static_cast<std::size_t>(i)];
    check(row.substr(1, 2) == kVertical && row.substr(69, 2) == kVertical,
          "a side of the frame missing");
  }
  const std::vector<std::size_t> first = character_starts(rows[1]);
  // " SIG:" 24 " No." 5 " Date:" 8 " Time:" 8, after the frame's two bytes.
  check_field(rows[1], first, 8, 32, "the SIG name out of its cells");
  check_field(rows[1], first, 36, 41, "the number out of its cells");
  check_field(rows[1], first, 47, 55, "the date out of its cells");
  check_field(rows[1], first, 61, 69, "the time out of its cells");
  const std::vector<std::size_t> second = character_starts(rows[2]);
  // " ID:" 8 " " 7 " [ " 42 "]"
  check_field(rows[2], second, 7, 15, "the sender ID out of its cells");
  check_field(rows[2], second, 16, 23, "the extra column out of its cells");
  check_field(rows[2], second, 26, 68, "the title out of its cells");
  check(rows[2][68] == ']' && starts_at(second, 68), "the title's closing bracket lost");
  return 0;
}
