// Text, cells, attributes and rectangles put anywhere on grids of every size: nothing lands
// outside the grid, and text lands in the cells its columns say.
#include <vector>

#include "console/text_screen.hpp"
#include "fuzz_support.hpp"

namespace tavrin::fuzz {
namespace {

// Both values fill the spare row before the first operation, and check_grid looks for them after
// each one.
constexpr std::uint16_t kCanaryCode = 0xCAFE;
constexpr TextAttr kCanaryAttr = 0x5A;

struct Snapshot {
  std::vector<std::uint16_t> codes;
  std::vector<TextAttr> attrs;
};

Snapshot snapshot(const TextScreen& s) {
  return {s.codes, s.attrs};
}

// The grid is one row larger than the screen says: that row must never change.
void check_grid(const TextScreen& s, std::size_t cells_with_canary) {
  // The sizes come first, since the loop below reads up to cells_with_canary.
  check(s.codes.size() == cells_with_canary && s.attrs.size() == cells_with_canary,
        "the grid changed its size");
  for (std::size_t i = static_cast<std::size_t>(s.cell_count()); i < cells_with_canary; ++i) {
    check(s.codes[i] == kCanaryCode && s.attrs[i] == kCanaryAttr, "a cell past the grid written");
  }
}

// Only cells in [first, end) may differ from the snapshot.
void check_only_changed(const TextScreen& s, const Snapshot& before, long first, long end,
                        std::string_view what) {
  // The range may begin below 0 or end past the grid: only its part on the grid excuses a change,
  // and an empty range means no cell may differ.
  for (long c = 0; c < s.cell_count(); ++c) {
    if (c >= first && c < end) continue;
    const auto i = static_cast<std::size_t>(c);
    check(s.codes[i] == before.codes[i] && s.attrs[i] == before.attrs[i], what);
  }
}

void check_cell(const TextScreen& s, int cell, std::uint16_t code, TextAttr attr) {
  // Text can run off the end: a double-byte character begun in the last cell has its right half
  // past it, where check_grid looks instead.
  if (cell < 0 || cell >= s.cell_count()) return;
  const auto i = static_cast<std::size_t>(cell);
  check(s.codes[i] == code && s.attrs[i] == attr, "text not in the cells its columns say");
}

// Where each character of the text must stand: one cell a byte, two a double-byte
// character, tab_width blanks a TAB, up to the first NUL or the end of the grid.
void check_text(const TextScreen& s, const Snapshot& before, int start, std::string_view text,
                std::uint8_t tab_width) {
  int cell = start;
  for (std::size_t i = 0; i < text.size() && cell < s.cell_count(); ++i) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (b == 0) break;
    if (is_double_at(text, i)) {
      // The ++i takes the second byte, so 0x82 0xA0 gives 0x82A0 and the loop goes on after both.
      const auto code = static_cast<std::uint16_t>((b << 8) | static_cast<std::uint8_t>(text[++i]));
      const CellPair pair = sjis_to_cells(code);
      check((pair.left | kRightHalfMark) == pair.right, "halves of a character that disagree");
      check_cell(s, cell, pair.left, s.attr);
      check_cell(s, cell + 1, pair.right, s.attr);
      cell += 2;
    } else if (b == '\t') {
      // A TAB is a fixed run of blanks, not a move to a stop: at cell 10 a width of 4 leads to
      // cell 14, and a width of 0 adds nothing.
      for (int k = 0; k < tab_width; ++k)
        check_cell(s, cell++, 0x20, s.attr);
    } else {
      check_cell(s, cell++, b, s.attr);
    }
  }
  // cell now stands one past the last character, so what follows a NUL must have left no trace.
  check_only_changed(s, before, start, cell, "text written outside its cells");
}

}  // namespace
}  // namespace tavrin::fuzz

// Two bytes set up the grid, then each operation takes a byte to choose it and its own operands.
// All work on one screen, so position, attribute and saved area carry over from one to the next,
// while the snapshot is taken anew each time.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin;
  using namespace tavrin::fuzz;
  InputReader in(bytes_of(data, size));
  const int rows = 1 + in.byte() % 255;
  // Built one row too large and then told the smaller count, which must happen before the canary
  // loop, as that starts at cell_count().
  TextScreen s(rows + 1);
  s.rows = static_cast<std::uint8_t>(rows);
  s.fkey_line = in.byte() & 1;
  const std::size_t cells_with_canary = s.codes.size();
  for (std::size_t i = static_cast<std::size_t>(s.cell_count()); i < cells_with_canary; ++i) {
    s.codes[i] = kCanaryCode;
    s.attrs[i] = kCanaryAttr;
  }
  // Kept across operations, so case 6 may put back an area saved with another size, or none at
  // all.
  std::vector<std::uint16_t> saved;

  for (int op = 0; op < 256 && !in.empty(); ++op) {
    const Snapshot before = snapshot(s);
    const std::uint16_t position = s.position;
    // The position counts two to a cell: 162 is cell 81, row 1, column 1.
    const int start = s.position / 2;
    switch (in.byte() % 8) {
      case 0: {
        const auto x = static_cast<std::int16_t>(in.word());
        const auto y = static_cast<std::int16_t>(in.word());
        locate(s, x, y);
        check(s.codes == before.codes && s.attrs == before.attrs, "locate wrote cells");
        break;
      }
      case 1:
        s.attr = in.byte();
        break;
      case 2:
        put_cell(s, in.word());
        check(s.position == position, "put_cell moved the position");
        // Two cells, as a double-byte code takes both.
        check_only_changed(s, before, start, start + 2, "a cell written away from the position");
        break;
      case 3: {
        const std::uint8_t tab_width = in.byte();
        const std::string_view text = in.bytes(in.byte());
        put_text(s, text, tab_width);
        check(s.position == position, "put_text moved the position");
        check_text(s, before, start, text, tab_width);
        break;
      }
      case 4: {
        const auto x = static_cast<std::int16_t>(in.word());
        const auto y = static_cast<std::int16_t>(in.word());
        const int count = in.word() % 2048;
        const TextAttr attr = in.byte();
        fill_attr(s, x, y, count, attr);
        // With y = -1 and x = 70 this is -10, so a count of 15 may change only cells 0 to 4.
        const long first = 80L * y + x;
        check(s.codes == before.codes, "fill_attr changed a code");
        check_only_changed(s, before, first, first + count, "fill_attr outside its cells");
        break;
      }
      case 5: {
        const auto x = static_cast<std::int8_t>(in.byte());
        const auto y = static_cast<std::int8_t>(in.byte());
        const int w = in.byte() % 81;
        // Up to rows + 2, so an area can be taller than the grid.
        const int h = in.byte() % (rows + 3);
        save_rect(s, x, y, w, h, saved);
        check(saved.size() == static_cast<std::size_t>(w * h * 2), "a saved area of another size");
        restore_rect(s, x, y, w, h, saved);
        check(s.codes == before.codes && s.attrs == before.attrs,
              "an area put back where it was saved changed the grid");
        break;
      }
      case 6: {
        const auto x = static_cast<std::int8_t>(in.byte());
        const auto y = static_cast<std::int8_t>(in.byte());
        const int w = in.byte() % 81;
        const int h = in.byte() % (rows + 3);
        restore_rect(s, x, y, w, h, saved);
        const long first = 80L * y + x;
        for (long c = 0; c < s.cell_count(); ++c) {
          // Cells before first need the -1, since -5 / 80 is 0 and would pass as row 0. A row may
          // run over the right edge: with first = 230 and w = 20, cells 230 to 249 are inside, 250
          // is not, and 310 begins row 1.
          const long row = c - first >= 0 ? (c - first) / 80 : -1;
          const bool inside = row >= 0 && row < h && c - first - 80 * row < w;
          const auto i = static_cast<std::size_t>(c);
          if (!inside) {
            check(s.codes[i] == before.codes[i] && s.attrs[i] == before.attrs[i],
                  "an area put back outside its cells");
          }
        }
        break;
      }
      default:
        clear_screen(s);
        break;
    }
    check_grid(s, cells_with_canary);
  }
  return 0;
}
