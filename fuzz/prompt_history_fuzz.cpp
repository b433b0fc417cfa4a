// The prompts' history file as another run, another program or a torn write may have left it:
// what parses writes back to the same entries; a file that does not parse is never written;
// a text typed at a prompt is added after the file's entries, and no prompt keeps more than its
// last entries.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/prompt_history.hpp"
#include "fuzz_support.hpp"

namespace tavrin::fuzz {
namespace {

constexpr std::string_view kTyped = "typed \\ \x95\x5C\t";  // a backslash, "表", a TAB

void check_parse(std::string_view bytes) {
  const auto parsed = parse_history(bytes);
  if (!parsed) return;
  const auto again = parse_history(format_history(*parsed));
  check(again.has_value(), "the file written from a parsed one does not parse");
  check(again && *again == *parsed, "the entries written are not those parsed");
}

void check_write(const ScratchDir& scratch, std::string_view bytes) {
  scratch.write("tavrin/history", bytes);
  const auto before = parse_history(bytes);
  PromptHistory history(scratch.file("tavrin"));
  history.add("save", kTyped);
  const std::string after = scratch.read("tavrin/history");
  if (!before) {
    check(after == bytes, "a file that does not parse was written");
    check(history.trouble().has_value(), "a file left as it is was not told");
    return;
  }
  const auto now = parse_history(after);
  check(now.has_value(), "the merged file does not parse");
  if (!now) return;
  // The file's entries, then the text typed unless it is the prompt's last already; of each
  // prompt the last kHistoryKept.
  std::vector<std::pair<std::string, std::string>> want = *before;
  const auto last =
      std::find_if(want.rbegin(), want.rend(), [](const auto& e) { return e.first == "save"; });
  if (last == want.rend() || last->second != kTyped) want.emplace_back("save", kTyped);
  std::map<std::string, std::size_t> over;
  for (const auto& e : want)
    ++over[e.first];
  for (auto& [prompt, n] : over)
    n = n > kHistoryKept ? n - kHistoryKept : 0;
  std::erase_if(want, [&](const auto& e) { return over[e.first] > 0 && over[e.first]-- > 0; });
  check(*now == want, "the file is not its entries and the text typed, the last of each kept");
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
