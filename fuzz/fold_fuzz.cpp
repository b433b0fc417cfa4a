// The search's folding of Shift-JIS text (the text looked for after its length, then the text
// looked in, then a place to look from): every unit comes from whole characters of the text,
// in order; a fold folded again stays as it is; every match begins at a character's first byte
// and ends after a character's last, the matches in order and none sharing a byte, each found
// again from its own start and in its own bytes alone; without folding, the places are those
// of the title list's and the viewer's search, forward and backward.
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "text/fold.hpp"
#include "text/sjis.hpp"
#include "text/text_match.hpp"

namespace tavrin::fuzz {
namespace {

// For each byte of the text and the place after its end, whether a character begins there
// (read from the text's start; the end counts).
std::vector<bool> character_starts(std::string_view text) {
  std::vector<bool> starts(text.size() + 1, false);
  std::size_t pos = 0;
  while (pos < text.size()) {
    starts[pos] = true;
    take_sjis_char(text, pos);
  }
  starts[text.size()] = true;
  return starts;
}

void check_fold(std::string_view text, const FoldedText& folded, const std::vector<bool>& starts) {
  check(folded.begins.size() == folded.units.size() && folded.ends.size() == folded.units.size(),
        "a place for every unit");
  check(folded.units.empty() == text.empty(), "units for every text but the empty one");
  for (std::size_t k = 0; k < folded.units.size(); ++k) {
    check(folded.begins[k] < folded.ends[k] && folded.ends[k] <= text.size(),
          "a unit comes from bytes of the text");
    check(starts[folded.begins[k]] && starts[folded.ends[k]], "a unit comes from whole characters");
    check(k == 0 ||
              (folded.begins[k - 1] <= folded.begins[k] && folded.ends[k - 1] <= folded.ends[k]),
          "the units' places in order");
  }
}

void check_matches(std::string_view haystack, const FoldedNeedle& needle, std::size_t from,
                   const std::vector<bool>& starts) {
  const FoldedText folded = fold_text(haystack, needle.folding());
  const std::vector<ByteRange> places = needle.find_all(folded);
  std::size_t after = 0;
  for (const ByteRange& r : places) {
    check(r.begin >= after && r.begin < r.end && r.end <= haystack.size(),
          "matches in order, none sharing a byte");
    check(starts[r.begin] && starts[r.end], "a match is made of whole characters");
    check(needle.find(folded, r.begin) == r, "a match found again from its start");
    check(needle.find(haystack.substr(r.begin, r.end - r.begin)).has_value(),
          "a match found in its own bytes");
    const std::optional<ByteRange> back = needle.find_last(folded, r.begin + 1);
    check(back && back->begin == r.begin, "a match found again backward from after its start");
    after = r.end;
  }
  const std::optional<ByteRange> first = needle.find(folded, from);
  check(!first || (first->begin >= from && starts[first->begin]), "found at or after the place");
  const std::optional<ByteRange> last = needle.find_last(folded, from);
  if (last) {
    check(last->begin < from && starts[last->begin] && starts[last->end],
          "found backward before the place");
    const std::optional<ByteRange> later = needle.find(folded, last->begin + 1);
    check(!later || later->begin >= from, "none later before the place");
  } else {
    check(!first || first == needle.find(folded, 0), "none before the place backward");
  }
  if (from == 0) {
    check(places.empty() ? !first : first == places.front(), "the first match is the first of all");
  }
}

}  // namespace
}  // namespace tavrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin;
  using namespace tavrin::fuzz;
  InputReader in(bytes_of(data, size));
  const std::size_t needle_size = in.byte() % 16;
  const std::string needle_text(in.bytes(needle_size));
  const std::size_t from_byte = in.byte();
  const std::string haystack(in.rest());
  const std::size_t from = haystack.empty() ? 0 : from_byte % (haystack.size() + 1);
  const std::vector<bool> starts = character_starts(haystack);

  for (const Folding folding : {Folding::on, Folding::off}) {
    const FoldedText folded = fold_text(haystack, folding);
    check_fold(haystack, folded, starts);
    FoldedText again = fold_text(needle_text + haystack + needle_text, folding);
    fold_text(haystack, folding, again);
    check(again.units == folded.units && again.begins == folded.begins && again.ends == folded.ends,
          "a fold into the room of another the same as a fold of its own");
    if (folding == Folding::on) {
      check(fold_code_points(folded.units) == folded.units, "a fold folded again stays");
      check(fold_code_points(fold_text(needle_text, folding).units) ==
                fold_text(needle_text, folding).units,
            "the needle's fold folded again stays");
    }
    const FoldedNeedle needle(needle_text, folding);
    check_matches(haystack, needle, from, starts);
  }

  // Without folding, the search's own places, each as long as the text looked for.
  const FoldedNeedle off_needle(needle_text, Folding::off);
  const std::optional<ByteRange> off_last =
      off_needle.find_last(fold_text(haystack, Folding::off), from);
  const std::optional<std::size_t> search_last = find_last_text(haystack, needle_text, 0, from);
  check(off_last.has_value() == search_last.has_value() &&
            (!off_last || off_last->begin == *search_last),
        "the last place before the place the search finds");
  const std::vector<ByteRange> off = off_needle.find_all(haystack);
  const std::vector<std::size_t> search = every_match(haystack, needle_text);
  check(off.size() == search.size(), "as many places as the search finds");
  for (std::size_t k = 0; k < off.size() && k < search.size(); ++k) {
    check(off[k].begin == search[k] && off[k].end == search[k] + needle_text.size(),
          "the places the search finds");
  }
  return 0;
}
