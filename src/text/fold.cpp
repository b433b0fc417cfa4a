/*
 * Folds text into comparable units and searches for folded needles in it. fold_characters() splits
 * the bytes into characters, looks each one up and hands its fold to a Folder, which writes units
 * and their byte places into three parallel arrays. FoldedNeedle then searches the units alone and
 * uses the places to turn a match back into bytes. The searches halve over the begins, so these
 * must never decrease, which the Folder keeps true even when it reorders marks. Needle and
 * haystack must be folded the same way.
 */
#include "text/fold.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

#include "text/fold_table.hpp"
#include "text/sjis.hpp"

namespace tavrin {

namespace {

namespace table = fold_table;

bool is_high_mark(char32_t u) {
  return std::find(table::kHighMarks, table::kHighMarks + table::kHighMarkCount, u) !=
         table::kHighMarks + table::kHighMarkCount;
}

// Folds character after character into a FoldedText, joining a voiced mark to what comes
// before it where the normal form joins them. The units are written into room made ahead
// (reserve() before each character), and the text is cut to them at the end (finish()).
class Folder {
 public:
  // Starts from the room the text already has, so a FoldedText used again need not shrink and
  // grow; its old contents are written over from unit 0.
  Folder(FoldedText& out, std::size_t expected) : out_(out) {
    grow(std::max(expected, out.units.capacity()));
  }

  // Has to run before each character, as put() checks no bounds. Doubling once is enough: the room
  // is at least 64, and a character needs at most kMostUnits.
  void reserve() {
    if (size_ + table::kMostUnits + 1 > room_) grow(room_ * 2);
  }

  // A unit of its own, which no mark joins.
  void add_unit(char32_t unit, std::uint32_t begin, std::uint32_t end) {
    last_join_ = 0;
    put(unit, begin, end);
  }

  // Takes the table word apart. For example, 0x05003042 has join 5, count 0 and the one unit
  // 0x3042, while 0x00400010 has join 0 and count 2, so its units are kPool[16] and kPool[17].
  void add(std::uint32_t fold, std::uint32_t begin, std::uint32_t end) {
    if (fold < table::kOneUnitLimit) {
      add_unit(static_cast<char32_t>(fold), begin, end);
      return;
    }
    const auto join = static_cast<std::uint8_t>(fold >> table::kJoinShift);
    if (join >= table::kVoicedMark) {
      add_mark(static_cast<char32_t>(fold & table::kValueMask), join == table::kVoicedMark, begin,
               end);
      return;
    }
    // The join belongs to the character's last unit, which is the one add_mark() finds at size_ -
    // 1.
    last_join_ = join;
    const std::uint32_t count = (fold >> table::kCountShift) & 7;
    if (count == 0) {
      put(static_cast<char32_t>(fold & table::kValueMask), begin, end);
      return;
    }
    const char32_t* pooled = table::kPool + (fold & table::kValueMask);
    for (std::uint32_t k = 0; k < count; ++k)
      put(pooled[k], begin, end);
  }

  // Cuts off the unused room; without this the search would run over leftover units.
  void finish() {
    out_.units.resize(size_);
    out_.begins.resize(size_);
    out_.ends.resize(size_);
  }

 private:
  void grow(std::size_t room) {
    room_ = std::max<std::size_t>(room, 64);
    out_.units.resize(room_);
    out_.begins.resize(room_);
    out_.ends.resize(room_);
    // Resizing may move the storage, so the raw pointers are fetched anew.
    units_ = out_.units.data();
    begins_ = out_.begins.data();
    ends_ = out_.ends.data();
  }

  void put(char32_t unit, std::uint32_t begin, std::uint32_t end) {
    units_[size_] = unit;
    begins_[size_] = begin;
    ends_[size_] = end;
    ++size_;
  }

  void add_mark(char32_t mark, bool voiced, std::uint32_t begin, std::uint32_t end) {
    const std::uint8_t join = last_join_;
    // Cleared before joining, so a second mark in a row cannot join the unit again.
    last_join_ = 0;
    if (join != 0) {
      const table::Composition& c = table::kCompositions[join];
      const char32_t joined = voiced ? c.voiced : c.semi_voiced;
      if (joined != 0) {
        units_[size_ - 1] = joined;
        // Only the end moves: a kana at bytes 0-1 and its mark at 1-2 become one unit with the
        // bytes 0-2.
        ends_[size_ - 1] = end;
        return;
      }
    }
    // After marks of a higher class the mark goes before them; the characters they come from
    // then share their bytes, so that the places stay in order.
    std::size_t at = size_;
    while (at > 0 && is_high_mark(units_[at - 1]))
      --at;
    put(mark, begin, end);
    // No higher mark was passed, so the mark already stands in its place.
    if (at + 1 == size_) return;
    std::rotate(units_ + at, units_ + size_ - 1, units_ + size_);
    std::rotate(begins_ + at, begins_ + size_ - 1, begins_ + size_);
    // With a higher mark at bytes 4-6 and the voiced mark at 6-7, both units end up with 4-7.
    // Keeping 6 for the unit now in front would break the rising order of the begins.
    begins_[at] = begins_[at + 1];
    std::fill(ends_ + at, ends_ + size_, end);
  }

  FoldedText& out_;
  char32_t* units_ = nullptr;
  std::uint32_t* begins_ = nullptr;
  std::uint32_t* ends_ = nullptr;
  std::size_t room_ = 0;
  std::size_t size_ = 0;
  // Index into kCompositions for the last unit written, or 0 when no mark can join it.
  std::uint8_t last_join_ = 0;
};

// Where a character's entry stands among those of the pairs: the lead byte's row (a multiple of
// the trail bytes' count) and the trail byte's column; kNone for a byte that cannot be one.
constexpr std::uint16_t kNone = 0xFFFF;
// The second lead range follows the first without a gap: 0x9F is row 30 and 0xE0 is row 31, giving
// 256 + 31 * 188 = 6084.
constexpr auto kLeadRows = [] {
  std::array<std::uint16_t, 256> rows{};
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    rows[b] =
        !is_lead_byte(byte)
            ? kNone
            : static_cast<std::uint16_t>(256 + (b < 0xA0 ? b - 0x81 : b - 0xC1) * table::kTrails);
  }
  return rows;
}();
// 0x7F is no trail byte, so the columns close up over it: 0x7E is 62 and 0x80 is 63.
constexpr auto kTrailColumns = [] {
  std::array<std::uint16_t, 256> columns{};
  for (unsigned b = 0; b < 256; ++b) {
    columns[b] = !is_trail_byte(static_cast<std::uint8_t>(b))
                     ? kNone
                     : static_cast<std::uint16_t>(b < 0x7F ? b - 0x40 : b - 0x41);
  }
  return columns;
}();

// The fold of every character of the text, walked from its start.
template <Folding kFolding>
void fold_characters(std::string_view sjis, Folder& folder) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(sjis.data());
  const auto size = static_cast<std::uint32_t>(sjis.size());
  std::uint32_t pos = 0;
  while (pos < size) {
    const std::uint8_t b = bytes[pos];
    // At the end of the text 0 stands in for the next byte; it is no trail byte, so a lead byte
    // left there is taken alone.
    const std::uint8_t next = pos + 1 < size ? bytes[pos + 1] : 0;
    const bool pair = kLeadRows[b] != kNone && kTrailColumns[next] != kNone;
    const std::uint32_t end = pos + 1 + pair;
    folder.reserve();
    if constexpr (kFolding == Folding::off) {
      // Letters change case only as single bytes; a trail byte in the range A to Z belongs to its
      // pair and stays. Pairs start at 0x8100, so they never equal a single byte's unit.
      const char32_t unit = pair                   ? static_cast<char32_t>(b << 8 | next)
                            : b >= 'A' && b <= 'Z' ? static_cast<char32_t>(b - 'A' + 'a')
                                                   : static_cast<char32_t>(b);
      folder.add_unit(unit, pos, end);
    } else {
      const std::size_t index = pair ? std::size_t{kLeadRows[b]} + kTrailColumns[next] : b;
      folder.add(table::kCharacterFolds[index], pos, end);
    }
    pos = end;
  }
}

}  // namespace

FoldedText fold_text(std::string_view sjis, Folding folding) {
  FoldedText out;
  fold_text(sjis, folding, out);
  return out;
}

void fold_text(std::string_view sjis, Folding folding, FoldedText& out) {
  // The places are stored in 32 bits, so a longer text could not be addressed.
  if (sjis.size() >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("text too long to fold");
  out.folding = folding;
  Folder folder(out, sjis.size() + table::kMostUnits + 1);
  if (folding == Folding::off) {
    fold_characters<Folding::off>(sjis, folder);
  } else {
    fold_characters<Folding::on>(sjis, folder);
  }
  folder.finish();
}

std::u32string fold_code_points(std::u32string_view text) {
  FoldedText out;
  Folder folder(out, text.size());
  const table::CodePointFold* const first = table::kCodePointFolds;
  const table::CodePointFold* const last = first + table::kCodePointFoldCount;
  for (const char32_t c : text) {
    folder.reserve();
    // Halving relies on the table's code point order.
    const table::CodePointFold* at = std::lower_bound(
        first, last, c, [](const table::CodePointFold& f, char32_t v) { return f.code_point < v; });
    if (at != last && at->code_point == c) {
      // Only the units are returned, so the places are given as 0.
      folder.add(at->fold, 0, 0);
    } else {
      folder.add_unit(c, 0, 0);
    }
  }
  folder.finish();
  return std::move(out.units);
}

FoldedNeedle::FoldedNeedle(std::string_view sjis, Folding folding)
    : units_(fold_text(sjis, folding).units), folding_(folding) {}

FoldedNeedle FoldedNeedle::of_code_points(std::u32string_view text) {
  return FoldedNeedle(fold_code_points(text), Folding::on);
}

std::optional<ByteRange> FoldedNeedle::find(const FoldedText& haystack, std::size_t from) const {
  if (haystack.folding != folding_) throw std::invalid_argument("text folded otherwise");
  // An empty needle matches nowhere; this also keeps units_.size() - 1 below from wrapping round.
  if (units_.empty()) return std::nullopt;
  // The units' places only grow, so the first unit of a character at or after `from` is found
  // by halving.
  const auto start = static_cast<std::size_t>(
      std::lower_bound(haystack.begins.begin(), haystack.begins.end(), from) -
      haystack.begins.begin());
  const std::size_t at = std::u32string_view(haystack.units).find(units_, start);
  if (at == std::u32string_view::npos) return std::nullopt;
  // A match that starts or stops inside a character's units still gives that character's whole
  // bytes.
  return ByteRange{haystack.begins[at], haystack.ends[at + units_.size() - 1]};
}

std::optional<ByteRange> FoldedNeedle::find_last(const FoldedText& haystack,
                                                 std::size_t before) const {
  if (haystack.folding != folding_) throw std::invalid_argument("text folded otherwise");
  const auto units_before = static_cast<std::size_t>(
      std::lower_bound(haystack.begins.begin(), haystack.begins.end(), before) -
      haystack.begins.begin());
  // With no unit before the limit, units_before - 1 would wrap round and rfind() would search the
  // whole text.
  if (units_.empty() || units_before == 0) return std::nullopt;
  const std::size_t at = std::u32string_view(haystack.units).rfind(units_, units_before - 1);
  if (at == std::u32string_view::npos) return std::nullopt;
  return ByteRange{haystack.begins[at], haystack.ends[at + units_.size() - 1]};
}

std::optional<ByteRange> FoldedNeedle::find(std::string_view haystack, std::size_t from) const {
  if (units_.empty()) return std::nullopt;
  return find(fold_text(haystack, folding_), from);
}

std::vector<ByteRange> FoldedNeedle::find_all(const FoldedText& haystack) const {
  std::vector<ByteRange> places;
  // Going on from the match's end passes over all units of its last character, so none is reported
  // twice.
  for (std::optional<ByteRange> at = find(haystack); at; at = find(haystack, at->end))
    places.push_back(*at);
  return places;
}

std::vector<ByteRange> FoldedNeedle::find_all(std::string_view haystack) const {
  // Answered before folding, which would be wasted work for an empty needle.
  if (units_.empty()) return {};
  return find_all(fold_text(haystack, folding_));
}

}  // namespace tavrin
