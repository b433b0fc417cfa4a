// A state file of read marks as another run, another program or a torn write may have left it:
// what parses writes back to the same records; a file that does not parse is never written;
// a mark set on a file that parses is merged with every mark it held.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/read_marks.hpp"
#include "fuzz_support.hpp"

namespace tavrin::fuzz {
namespace {

const RecordIdentity kNew{"FUZZ", "    1", "95/04/01", "10:00:00", "FZZ0001"};

void check_parse(std::string_view bytes) {
  const ParsedMarks parsed = parse_marks(bytes);
  const auto lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  check(parsed.bad_line >= 0 && parsed.bad_line <= lines, "a bad line beyond the file");
  if (parsed.bad_line != 0) return;
  const std::string written = format_marks(parsed.records);
  const ParsedMarks again = parse_marks(written);
  check(again.bad_line == 0, "the file written from a parsed one does not parse");
  check(again.records == parsed.records, "the records written are not those parsed");
}

void check_write(const ScratchDir& scratch, std::string_view bytes) {
  scratch.write("tavrin/FUZZ.marks", bytes);
  const ParsedMarks before = parse_marks(bytes);
  ReadMarks marks(scratch.file("tavrin"));
  for (const RecordIdentity& r : before.records)
    check(before.bad_line != 0 || marks.is_read("FUZZ", r), "a mark of the file is not read");
  marks.set_read("FUZZ", kNew, true);
  marks.save();
  const std::string after = scratch.read("tavrin/FUZZ.marks");
  if (before.bad_line != 0) {
    check(after == bytes, "a file that does not parse was written");
    return;
  }
  const ParsedMarks now = parse_marks(after);
  check(now.bad_line == 0, "the merged file does not parse");
  for (const RecordIdentity& r : before.records)
    check(std::find(now.records.begin(), now.records.end(), r) != now.records.end(),
          "a mark of the file was lost");
  check(std::find(now.records.begin(), now.records.end(), kNew) != now.records.end(),
        "the new mark was not written");
}

}  // namespace
}  // namespace tavrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin::fuzz;
  static const ScratchDir scratch;
  static const bool made = std::filesystem::create_directories(scratch.file("tavrin"));
  (void)made;
  const std::string_view bytes = bytes_of(data, size);
  check_parse(bytes);
  check_write(scratch, bytes);
  return 0;
}
