// A state file of read marks as another run, another program or a torn write may have left it:
// what parses writes back to the same records; a file that does not parse is never written;
// a mark set on a file that parses is merged with every mark it held, and a run whose marks
// last so many days leaves out only those of records dated too long before.
#include <algorithm>
#include <filesystem>
#include <optional>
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

// The same file written again by a run whose marks last 400 days: the marks it leaves out are
// those of records dated more than 400 days before the newest one, or before the run's day
// where that one is later; every other mark stays, and the run still has them all. A run
// that changes no mark writes nothing.
void check_lifetime(const ScratchDir& scratch, std::string_view bytes) {
  const ParsedMarks before = parse_marks(bytes);
  if (before.bad_line != 0) return;
  scratch.write("tavrin/FUZZ.marks", bytes);
  constexpr int kDays = 400;
  const LocalDateTime today{.year = 2027, .month = 1, .day = 3};
  const long today_day = *record_day("27/01/03", today.year);
  ReadMarks marks(scratch.file("tavrin"), {.days = kDays, .today = today});
  const bool changed = marks.set_read("FUZZ", kNew, true);
  check(marks.save(), "the marks were not written");
  if (!changed) {
    // Nothing changed: the file is not written again.
    check(scratch.read("tavrin/FUZZ.marks") == bytes, "a file without a change was written");
    return;
  }
  std::vector<RecordIdentity> all = before.records;
  all.push_back(kNew);
  std::optional<long> newest;
  for (const RecordIdentity& r : all) {
    const std::optional<long> day = record_day(r.date, today.year);
    if (day && (!newest || *day > *newest)) newest = day;
  }
  const ParsedMarks now = parse_marks(scratch.read("tavrin/FUZZ.marks"));
  check(now.bad_line == 0, "the file written does not parse");
  for (const RecordIdentity& r : all) {
    const std::optional<long> day = record_day(r.date, today.year);
    const bool too_old = day && *day < std::min(*newest, today_day) - kDays;
    const bool kept = std::find(now.records.begin(), now.records.end(), r) != now.records.end();
    check(kept != too_old, too_old ? "a mark too old was written" : "a mark to keep was lost");
    check(marks.is_read("FUZZ", r), "the run lost a mark it had");
  }
  for (const RecordIdentity& r : now.records)
    check(std::find(all.begin(), all.end(), r) != all.end(), "a mark came from nowhere");
}

// The bytes as the marks a run kept for the next because another program held the lock: a
// file that is not all such marks is left as it is and changes nothing; one that is shows
// its marks at once and goes into the state file, and away, with the next write.
void check_waiting(const ScratchDir& scratch, std::string_view bytes) {
  const std::string waiting = "tavrin/FUZZ.marks.1-1-0.waiting";
  scratch.write("tavrin/FUZZ.marks", format_marks({kNew}));
  scratch.write(waiting, bytes);
  // What a reading of the lines finds: the last change of a mark counting.
  constexpr std::string_view kWaitingHeading = "# tavrin read marks waiting for the lock\n";
  std::vector<std::pair<RecordIdentity, bool>> changes;
  bool understood = bytes.starts_with(kWaitingHeading) && bytes.ends_with('\n');
  if (understood) {
    std::string as_state_file(kWaitingHeading);
    std::vector<bool> read;
    for (std::string_view rest = bytes.substr(kWaitingHeading.size()); !rest.empty();) {
      const std::size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end + 1);
      if (line.size() < 2 || (line[0] != '+' && line[0] != '-') || line[1] == '#' ||
          line.back() == '\r') {
        understood = false;
        break;
      }
      as_state_file += line.substr(1);
      as_state_file += '\n';
      read.push_back(line[0] == '+');
    }
    const ParsedMarks parsed = parse_marks(as_state_file);
    understood = understood && parsed.bad_line == 0 && parsed.records.size() == read.size();
    for (std::size_t i = 0; understood && i < read.size(); ++i)
      changes.emplace_back(parsed.records[i], read[i]);
  }
  ReadMarks marks(scratch.file("tavrin"));
  if (!understood) {
    check(marks.is_read("FUZZ", kNew), "a waiting file not understood changed a mark");
    marks.set_read("FUZZ", kNew, false);
    marks.save();
    check(scratch.read(waiting) == bytes, "a waiting file not understood was changed");
    scratch.remove(waiting);
    return;
  }
  const auto expected = [&](const RecordIdentity& r) {
    bool read = r == kNew;
    bool first = true;
    for (const auto& [mark, set] : changes) {
      if (mark == r && first) read = set;
      if (mark == r) first = false;
    }
    return read;
  };
  for (const auto& [mark, set] : changes)
    check(marks.is_read("FUZZ", mark) == expected(mark), "a waiting mark not shown");
  const RecordIdentity other{"OTHER", "    2", "95/04/01", "10:00:00", "FZZ0002"};
  marks.set_read("FUZZ", other, true);
  check(marks.save(), "the marks were not written");
  check(!std::filesystem::exists(scratch.file(waiting)), "a waiting file merged stays");
  ReadMarks after(scratch.file("tavrin"));
  for (const auto& [mark, set] : changes)
    check(after.is_read("FUZZ", mark) == expected(mark) || mark == other,
          "a waiting mark not merged");
  check(after.is_read("FUZZ", other), "the run's own mark was lost");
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
  check_waiting(scratch, bytes);
  check_lifetime(scratch, bytes);
  return 0;
}
