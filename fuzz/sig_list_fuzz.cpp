// A SIG list file as the SIG list screen reads it (the run writes it, but an editor or the
// user may have changed it in the run's directory): the entries are its distinct lines in the
// order of their first appearance, a line that begins an entry already listed left out, every
// one of them, each filled with blanks to 80 bytes, with its length and its SIG name as read,
// worked out here the slow way from the file's bytes.
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "index/sig_name.hpp"
#include "screens/sig_list.hpp"
#include "text/prefix_match.hpp"

namespace tavrin::fuzz {
namespace {

constexpr std::size_t kPiece = 80;

std::vector<std::string> expected_entries(std::string_view raw) {
  std::vector<ExpectedPiece> pieces = expected_pieces(raw, kPiece);
  // The last piece that met the end of the file is no line of it.
  if (!pieces.empty() && !pieces.back().bytes.ends_with('\n') &&
      pieces.back().bytes.size() < kPiece) {
    pieces.pop_back();
  }
  std::vector<std::string> entries;
  for (const ExpectedPiece& piece : pieces) {
    const std::string line(piece.line());
    bool listed = false;
    for (const std::string& entry : entries) {
      std::string padded = entry;
      padded.resize(kPiece, ' ');
      listed = listed || padded.starts_with(line);
    }
    if (!listed) entries.push_back(line);
  }
  return entries;
}

}  // namespace
}  // namespace tavrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin;
  using namespace tavrin::fuzz;
  static const ScratchDir dir;
  const std::string_view raw = bytes_of(data, size);
  dir.write("FUZZ.SIG", raw);
  std::optional<DosTextReader> file = DosTextReader::open(dir.file("FUZZ.SIG"));
  check(file.has_value(), "the file does not open");
  const SigEntries entries = read_sig_entries(*file);

  const std::vector<std::string> expected = expected_entries(raw);
  check(entries.count == static_cast<int>(expected.size()), "not the file's distinct lines");
  for (int i = 0; i < entries.count; ++i) {
    const std::string& line = expected[static_cast<std::size_t>(i)];
    const auto at = static_cast<std::size_t>(i);
    std::string padded = line.substr(0, kPiece);
    padded.resize(kPiece, ' ');
    check(entries.lines[at] == padded, "an entry that is not its line filled with blanks");
    check(entries.lengths[at] == line.size(), "a length not as read");
    check(sig_entry_name(entries, i) == sig_name_of(line), "not the line's SIG name");
  }
  return 0;
}
