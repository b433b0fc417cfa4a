#include "text/fold.hpp"

#include <algorithm>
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
  explicit Folder(FoldedText& out, std::size_t expected) : out_(out) {
    grow(std::max(expected, out.units.capacity()));
  }

  void reserve() {
    if (size_ + table::kMostUnits + 1 > out_.units.size()) grow(out_.units.size() * 2);
  }

  // A unit of its own, which no mark joins.
  void add_unit(char32_t unit, std::uint32_t begin, std::uint32_t end) {
    last_join_ = 0;
    put(unit, begin, end);
  }

  void add(std::uint32_t fold, std::uint8_t join, std::uint32_t begin, std::uint32_t end) {
    if (join >= table::kVoicedMark) {
      add_mark(fold, join == table::kVoicedMark, begin, end);
      return;
    }
    last_join_ = join;
    if (fold < table::kInlineLimit) {
      put(static_cast<char32_t>(fold), begin, end);
      return;
    }
    const char32_t* units = table::kPool + (fold & (table::kInlineLimit - 1));
    for (std::uint32_t k = 0; k < fold >> 24; ++k)
      put(units[k], begin, end);
  }

  void finish() {
    out_.units.resize(size_);
    out_.begins.resize(size_);
    out_.ends.resize(size_);
  }

 private:
  void grow(std::size_t size) {
    size = std::max<std::size_t>(size, 64);
    out_.units.resize(size);
    out_.begins.resize(size);
    out_.ends.resize(size);
  }

  void put(char32_t unit, std::uint32_t begin, std::uint32_t end) {
    out_.units[size_] = unit;
    out_.begins[size_] = begin;
    out_.ends[size_] = end;
    ++size_;
  }

  void add_mark(std::uint32_t fold, bool voiced, std::uint32_t begin, std::uint32_t end) {
    const std::uint8_t join = last_join_;
    last_join_ = 0;
    if (join != 0) {
      const table::Composition& c = table::kCompositions[join];
      const char32_t joined = voiced ? c.voiced : c.semi_voiced;
      if (joined != 0) {
        out_.units[size_ - 1] = joined;
        out_.ends[size_ - 1] = end;
        return;
      }
    }
    // After marks of a higher class the mark goes before them; the characters they come from
    // then share their bytes, so that the places stay in order.
    std::size_t at = size_;
    while (at > 0 && is_high_mark(out_.units[at - 1]))
      --at;
    put(static_cast<char32_t>(fold), begin, end);
    if (at + 1 == size_) return;
    const auto last_to = [&](auto& units) {
      std::rotate(units.begin() + static_cast<std::ptrdiff_t>(at),
                  units.begin() + static_cast<std::ptrdiff_t>(size_ - 1),
                  units.begin() + static_cast<std::ptrdiff_t>(size_));
    };
    last_to(out_.units);
    last_to(out_.begins);
    out_.begins[at] = out_.begins[at + 1];
    std::fill(out_.ends.begin() + static_cast<std::ptrdiff_t>(at),
              out_.ends.begin() + static_cast<std::ptrdiff_t>(size_), end);
  }

  FoldedText& out_;
  std::size_t size_ = 0;
  std::uint8_t last_join_ = 0;
};

std::size_t lead_index(std::uint8_t lead) {
  return lead < 0xA0 ? lead - 0x81u : lead - 0xC1u;
}
std::size_t trail_index(std::uint8_t trail) {
  return trail < 0x7F ? trail - 0x40u : trail - 0x41u;
}

}  // namespace

FoldedText fold_text(std::string_view sjis, Folding folding) {
  FoldedText out;
  fold_text(sjis, folding, out);
  return out;
}

void fold_text(std::string_view sjis, Folding folding, FoldedText& out) {
  if (sjis.size() >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("text too long to fold");
  Folder folder(out, sjis.size() + table::kMostUnits + 1);
  const auto size = static_cast<std::uint32_t>(sjis.size());
  std::uint32_t pos = 0;
  while (pos < size) {
    const auto b = static_cast<std::uint8_t>(sjis[pos]);
    const bool pair = pos + 1 < size && is_lead_byte(b) &&
                      is_trail_byte(static_cast<std::uint8_t>(sjis[pos + 1]));
    const std::uint32_t end = pos + (pair ? 2 : 1);
    folder.reserve();
    if (folding == Folding::off) {
      const char32_t unit =
          pair ? static_cast<char32_t>(b << 8 | static_cast<std::uint8_t>(sjis[pos + 1]))
          : b >= 'A' && b <= 'Z' ? static_cast<char32_t>(b - 'A' + 'a')
                                 : static_cast<char32_t>(b);
      folder.add_unit(unit, pos, end);
    } else {
      const std::size_t index = pair ? 256 + lead_index(b) * table::kTrails +
                                           trail_index(static_cast<std::uint8_t>(sjis[pos + 1]))
                                     : b;
      folder.add(table::kCharacterFolds[index], table::kCharacterJoins[index], pos, end);
    }
    pos = end;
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
    const table::CodePointFold* at = std::lower_bound(
        first, last, c, [](const table::CodePointFold& f, char32_t v) { return f.code_point < v; });
    if (at != last && at->code_point == c) {
      folder.add(at->fold, at->join, 0, 0);
    } else {
      folder.add_unit(c, 0, 0);
    }
  }
  folder.finish();
  return std::move(out.units);
}

FoldedNeedle::FoldedNeedle(std::string_view sjis, Folding folding)
    : units_(fold_text(sjis, folding).units), folding_(folding) {}

std::optional<ByteRange> FoldedNeedle::find(const FoldedText& haystack, std::size_t from) const {
  if (units_.empty()) return std::nullopt;
  // The units' places only grow, so the first unit of a character at or after `from` is found
  // by halving.
  const auto start = static_cast<std::size_t>(
      std::lower_bound(haystack.begins.begin(), haystack.begins.end(), from) -
      haystack.begins.begin());
  const std::size_t at = std::u32string_view(haystack.units).find(units_, start);
  if (at == std::u32string_view::npos) return std::nullopt;
  return ByteRange{haystack.begins[at], haystack.ends[at + units_.size() - 1]};
}

std::optional<ByteRange> FoldedNeedle::find(std::string_view haystack, std::size_t from) const {
  if (units_.empty()) return std::nullopt;
  return find(fold_text(haystack, folding_), from);
}

std::vector<ByteRange> FoldedNeedle::find_all(const FoldedText& haystack) const {
  std::vector<ByteRange> places;
  for (std::optional<ByteRange> at = find(haystack); at; at = find(haystack, at->end))
    places.push_back(*at);
  return places;
}

std::vector<ByteRange> FoldedNeedle::find_all(std::string_view haystack) const {
  if (units_.empty()) return {};
  return find_all(fold_text(haystack, folding_));
}

}  // namespace tavrin
