#include "console/frame_renderer.hpp"

#include <algorithm>
#include <cstdlib>

#include "console/control_sequences.hpp"
#include "console/row_shift.hpp"

namespace tavrin {

namespace {

constexpr TextAttr kAttrVisible = 0x01;
constexpr TextAttr kAttrFlags = kAttrBlink | kAttrReverse | kAttrUnderline;
// What of an attribute reaches the terminal: the colour and the three flags.
constexpr TextAttr kAttrDrawn = 0xE0 | kAttrFlags;
// The old screen was black. Its white is light grey: on the background of a light terminal
// theme it could hardly be read, so every cell goes out on black, erased cells too (terminals
// erase with the background in force).
constexpr TextAttr kColourBits = 0xE0;
constexpr TextAttr kPlainWhite = 0xE0;
// Erasing the rest of a row beats writing blanks once this many cells would be written.
constexpr int kEraseFrom = 4;
// How many ways of scrolling and of erasing below a row a frame tries at most.
constexpr std::size_t kScrollCandidates = 4;
constexpr std::size_t kEraseCandidates = 6;

void append_sgr_on_black(TextAttr attr, std::string& out) {
  append_sgr_params(out, attr, sequence::kOnBlack);
}

}  // namespace

void FrameRenderer::cover_cells(const TextScreen& screen, int first_cell, int count) {
  if (shown_.cells.empty() || screen.rows != rows_) return;
  const int cells = static_cast<int>(shown_.cells.size());
  int first = std::max(first_cell, 0);
  int end = std::min(first_cell + count, cells);
  if (first >= end) return;
  // Writing over half of a wide character on the terminal erases the other half too: that
  // half belongs to what the stream covered.
  const auto at = [this](int c) -> Shown& { return shown_.cells[static_cast<std::size_t>(c)]; };
  if (at(first).form == Form::right && first % kColumns > 0) --first;
  if (at(end - 1).form == Form::left && end % kColumns > 0) ++end;
  Shown wanted[kColumns];
  for (int y = first / kColumns; y <= (end - 1) / kColumns; ++y) {
    wanted_row(screen, y, wanted);
    for (int x = 0; x < kColumns; ++x) {
      const int c = y * kColumns + x;
      if (c < first || c >= end) continue;
      at(c) = wanted[x];
      at(c).covered = true;
    }
  }
}

void FrameRenderer::set_ambiguous_columns(int columns) {
  if (columns != 1 && columns != 2) columns = 0;
  if (columns == ambiguous_columns_) return;
  ambiguous_columns_ = columns;
  for (std::size_t i = 0; i + 1 < shown_.cells.size(); ++i) {
    Shown& cell = shown_.cells[i];
    if (cell.form == Form::left && glyphs_.of_cell(cell.code).arm != LineArm::none) {
      cell = Shown{0, 0, Form::unknown};
      shown_.cells[i + 1] = Shown{0, 0, Form::unknown};
    }
  }
}

void FrameRenderer::cover_picture(const TextScreen& screen) {
  cover_cells(screen, 0, static_cast<int>(shown_.cells.size()));
  forget_terminal_state();
}

void FrameRenderer::forget_terminal_state() {
  shown_.cursor_x = -1;
  shown_.cursor_y = -1;
  shown_.sgr = kUnknownSgr;
}

std::uint64_t FrameRenderer::row_key(const Shown* row, bool of_terminal) {
  std::uint64_t key = 14695981039346656037u;  // FNV-1a, a cell at a time
  for (int x = 0; x < kColumns; ++x) {
    const Shown& s = row[x];
    if (of_terminal && (s.covered || s.form == Form::unknown)) return kUnmatchedRow;
    const std::uint64_t cell = s.code | static_cast<std::uint64_t>(s.attr) << 16 |
                               static_cast<std::uint64_t>(s.form) << 24;
    key = (key ^ cell) * 1099511628211u;
  }
  return key == kUnmatchedRow ? 1 : key;
}

void FrameRenderer::wanted_row(const TextScreen& screen, int y, Shown* row) const {
  // Without colours a cell keeps its blink, reverse and underline, in the terminal's own
  // colours.
  const TextAttr drawn_bits = colours_ ? kAttrDrawn : kAttrFlags;
  const TextAttr colour = colours_ ? 0 : kPlainWhite;
  const auto blank = [&](TextAttr attr) {
    return Shown{0x20, static_cast<TextAttr>((attr & drawn_bits) | colour), Form::single};
  };
  if (screen.fkey_line != 0 && y == screen.rows - 1) {
    std::fill(row, row + kColumns, Shown{});
    return;
  }
  const std::size_t base = static_cast<std::size_t>(y * kColumns);
  for (int x = 0; x < kColumns; ++x) {
    const std::uint16_t code = screen.codes[base + static_cast<std::size_t>(x)];
    TextAttr attr = screen.attrs[base + static_cast<std::size_t>(x)];
    if (monochrome_) attr = static_cast<TextAttr>(attr | kPlainWhite);
    const auto drawn = static_cast<TextAttr>((attr & drawn_bits) | colour);
    if ((attr & kAttrVisible) == 0 || code == 0x20 || is_double_right(code)) {
      row[x] = blank(attr);
    } else if (is_double_left(code)) {
      const std::uint16_t right = code | kRightHalfMark;
      if (x + 1 < kColumns && screen.codes[base + static_cast<std::size_t>(x + 1)] == right) {
        row[x] = Shown{code, drawn, Form::left};
        row[x + 1] = Shown{right, drawn, Form::right};
        ++x;
      } else {
        row[x] = Shown{code, drawn, Form::split};
      }
    } else {
      row[x] = Shown{code, drawn, Form::single};
    }
  }
  // Blanks at the end of a row look the same in every colour unless reverse or underline
  // shows them: there they may be erased.
  for (int x = kColumns - 1; x >= 0; --x) {
    const Shown& s = row[x];
    if (s.form != Form::single || s.code != 0x20 || (s.attr & (kAttrReverse | kAttrUnderline)))
      break;
    row[x] = Shown{};
  }
}

std::vector<FrameRenderer::Shown> FrameRenderer::wanted_picture(const TextScreen& screen) const {
  std::vector<Shown> wanted(static_cast<std::size_t>(rows_ * kColumns));
  for (int y = 0; y < rows_; ++y)
    wanted_row(screen, y, &wanted[static_cast<std::size_t>(y * kColumns)]);
  return wanted;
}

bool FrameRenderer::covered_in_rows(int first, int last) const {
  for (int y = std::max(first, 0); y <= last && y < rows_; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      if (shadow(x, y).covered) return true;
    }
  }
  return false;
}

std::vector<FrameRenderer::Plan> FrameRenderer::scroll_plans(
    const std::vector<Shown>& wanted) const {
  std::vector<std::uint64_t> wanted_keys(static_cast<std::size_t>(rows_));
  std::vector<std::uint64_t> shown_keys(static_cast<std::size_t>(rows_));
  for (int y = 0; y < rows_; ++y) {
    wanted_keys[static_cast<std::size_t>(y)] =
        row_key(&wanted[static_cast<std::size_t>(y * kColumns)], false);
    shown_keys[static_cast<std::size_t>(y)] = row_key(&shadow(0, y), true);
  }
  std::vector<Plan> plans;
  for (const RowShift& band : shifted_bands(wanted_keys, shown_keys, kScrollCandidates)) {
    int first = band.first;
    int count = band.count;
    Plan plan;
    plan.shift = band.shift;
    plan.top = band.shift > 0 ? first : first + band.shift;
    plan.bottom = band.shift > 0 ? first + count - 1 + band.shift : first + count - 1;
    // Rows scrolled up off the top row go into the scrollback: on every terminal when the
    // region is the whole screen, on xterm whenever it starts at the top.
    if (band.shift > 0 && plan.top == 0) {
      if (--count == 0) continue;
      ++plan.top;
      ++first;
    }
    if (covered_in_rows(plan.top, plan.bottom)) continue;
    // Blank rows moved are rows erased, which erasing does for less.
    bool blank = true;
    for (int i = first * kColumns; i < (first + count) * kColumns && blank; ++i)
      blank = wanted[static_cast<std::size_t>(i)].form == Form::blank;
    if (blank) continue;
    bool same = true;
    for (int y = first; y < first + count && same; ++y) {
      for (int x = 0; x < kColumns && same; ++x)
        same =
            wanted[static_cast<std::size_t>(y * kColumns + x)].same_as(shadow(x, y + band.shift));
    }
    if (same) plans.push_back(plan);
  }
  return plans;
}

bool FrameRenderer::row_to_blank(const std::vector<Shown>& wanted, int y) const {
  bool blank_now = true;
  for (int x = 0; x < kColumns; ++x) {
    const Shown& s = shadow(x, y);
    if (wanted[static_cast<std::size_t>(y * kColumns + x)].form != Form::blank || s.covered)
      return false;
    blank_now = blank_now && s.same_as(Shown{});
  }
  return !blank_now;
}

std::vector<int> FrameRenderer::erase_rows(const std::vector<Shown>& wanted) const {
  // How many rows are to be blanked from each row on.
  std::vector<int> from(static_cast<std::size_t>(rows_ + 1), 0);
  std::vector<bool> blanking(static_cast<std::size_t>(rows_), false);
  for (int y = rows_ - 1; y >= 0; --y) {
    const auto at = static_cast<std::size_t>(y);
    blanking[at] = row_to_blank(wanted, y);
    from[at] = from[at + 1] + (blanking[at] ? 1 : 0);
  }
  // An erase from the end of the row above such a stretch, or from its first row.
  std::vector<int> rows;
  for (int z = 0; z < rows_ && rows.size() < kEraseCandidates; ++z) {
    const auto at = static_cast<std::size_t>(z);
    if (!blanking[at] || (z > 0 && blanking[at - 1]) || from[at] < 2) continue;
    if (z > 0) rows.push_back(z - 1);
    rows.push_back(z);
  }
  return rows;
}

void FrameRenderer::blank_by_scrolling(const std::vector<Shown>& wanted, std::string& out) {
  int y = 0;
  while (y < rows_) {
    int end = y;
    while (end < rows_ && row_to_blank(wanted, end))
      ++end;
    // Everything scrolled down out of a region of its own: one sequence for the whole
    // stretch, and nothing goes into the scrollback. The whole screen is never one: that is
    // a clear.
    if (end - y >= 2 && (y > 0 || end < rows_)) {
      Plan band;
      band.top = y;
      band.bottom = end - 1;
      band.shift = y - end;
      scroll_band(band, out);
    }
    y = std::max(end, y + 1);
  }
}

void FrameRenderer::set_sgr(TextAttr attr, std::string& out) {
  if (shown_.sgr == attr) return;
  out += sequence::kCsi;
  if (!colours_) {
    // No colour and no background: the flags alone, from the terminal's own state.
    out += '0';
    append_sgr_flags(out, attr);
    out += 'm';
    shown_.sgr = attr;
    return;
  }
  if (shown_.sgr == kUnknownSgr) {
    out += "0;";
    append_sgr_on_black(attr, out);
  } else if (shown_.sgr == kPlainSgr) {
    append_sgr_on_black(attr, out);
  } else {
    const auto now = static_cast<TextAttr>(shown_.sgr);
    if (now & ~attr & kAttrFlags) {
      out += "0;";
      append_sgr_on_black(attr, out);
    } else {
      bool first = true;
      if ((now >> 5) != (attr >> 5)) {
        append_decimal(out, kSgrColours[attr >> 5]);
        first = false;
      }
      const auto added = static_cast<TextAttr>(attr & ~now);
      for (auto [bit, number] : {std::pair{kAttrBlink, '5'}, std::pair{kAttrReverse, '7'},
                                 std::pair{kAttrUnderline, '4'}}) {
        if ((added & bit) == 0) continue;
        if (!first) out += ';';
        out += number;
        first = false;
      }
    }
  }
  out += 'm';
  shown_.sgr = attr;
}

bool FrameRenderer::blank_sgr_in_force() const {
  return shown_.sgr >= 0 && (shown_.sgr & (kAttrReverse | kAttrUnderline)) == 0;
}

void FrameRenderer::set_blank_sgr(std::string& out) {
  if (blank_sgr_in_force()) return;
  // A blank shows no foreground; keeping the one in force makes the change shortest.
  set_sgr(shown_.sgr >= 0 ? static_cast<TextAttr>(shown_.sgr & kColourBits) : kPlainWhite, out);
}

void FrameRenderer::column_move(int x, std::string& out) {
  append_csi(out, x + 1, 'G');
}

void FrameRenderer::cursor_to(int x, int y, std::string& out) {
  if (shown_.cursor_y == y && shown_.cursor_x == x) return;
  if (shown_.cursor_y == y && shown_.cursor_x >= 0) {
    column_move(x, out);
  } else if (x == 0 && y == 0) {
    out += sequence::kHome;
  } else if (x == 0) {
    append_csi(out, y + 1, 'H');
  } else {
    append_csi(out, y + 1, x + 1, 'H');
  }
  shown_.cursor_x = x;
  shown_.cursor_y = y;
}

void FrameRenderer::move_to(int x, int y, const Shown* wanted, std::string& out) {
  const int from = shown_.cursor_x;
  if (shown_.cursor_y == y && from >= 0 && x > from) {
    // Cells in between that are already right can be sent again when that is shorter than
    // the column move.
    const int move_bytes = x + 1 < 10 ? 4 : 5;
    int bytes = 0;
    bool cheap = true;
    for (int i = from; i < x && cheap; ++i) {
      const Shown& w = wanted[i];
      if (shadow(i, y).covered) {
        cheap = false;
      } else if (w.form == Form::blank) {
        cheap = blank_sgr_in_force();
        ++bytes;
      } else {
        cheap = w.form == Form::single && shown_.sgr == w.attr;
        bytes += glyphs_.of_cell(w.code).size;
      }
      cheap = cheap && bytes < move_bytes;
    }
    if (cheap) {
      for (int i = from; i < x; ++i) {
        out += wanted[i].form == Form::blank ? std::string_view(" ")
                                             : glyphs_.of_cell(wanted[i].code).text();
      }
      shown_.cursor_x = x;
      return;
    }
  }
  cursor_to(x, y, out);
}

void FrameRenderer::draw_unit(int x, int y, const Shown* wanted, std::string& out) {
  const Shown& w = wanted[x];
  switch (w.form) {
    case Form::blank:
      set_blank_sgr(out);
      out += ' ';
      ++shown_.cursor_x;
      break;
    case Form::single:
      set_sgr(w.attr, out);
      out += glyphs_.of_cell(w.code).text();
      ++shown_.cursor_x;
      break;
    case Form::split: {
      set_sgr(w.attr, out);
      const Glyph& g = glyphs_.of_cell(w.code);
      // A wide glyph in the last column would wrap to the next row.
      out += g.width == GlyphWidth::narrow ? g.text() : glyphs_.split_stand_in().text();
      ++shown_.cursor_x;
      break;
    }
    case Form::left: {
      set_sgr(w.attr, out);
      const Glyph& g = glyphs_.of_cell(w.code);
      if (g.width == GlyphWidth::ambiguous && g.arm != LineArm::none && ambiguous_columns_ != 0) {
        // A line glyph on a terminal whose width for it is known: unbroken.
        out += g.text();
        if (ambiguous_columns_ == 1) {
          const std::uint16_t line = line_of_arm(g.arm);
          out += line != 0 ? glyphs_.of_sjis(line).text() : std::string_view(" ");
        }
      } else if (g.width == GlyphWidth::ambiguous) {
        // One column or two as the terminal is set: blanks over both cells, then the glyph,
        // then an absolute move, so that the columns after it stay where they belong. The
        // blanks may be left out where the second cell shows a blank that looks the same.
        const Shown& beside = shadow(x + 1, y);
        const bool blank_beside =
            !beside.covered && (w.attr & (kAttrReverse | kAttrUnderline)) == 0 &&
            (beside.form == Form::blank || (beside.form == Form::single && beside.code == 0x20 &&
                                            (beside.attr & (kAttrReverse | kAttrUnderline)) == 0));
        if (!blank_beside) {
          out += "  ";
          column_move(x, out);
        }
        out += g.text();
        if (x + 2 < kColumns) column_move(x + 2, out);
      } else {
        out += g.text();
      }
      shown_.cursor_x = x + 2;
      break;
    }
    case Form::right:
    case Form::unknown:
      break;
  }
  // After the last column the terminal holds the cursor in a state of its own.
  if (shown_.cursor_x >= kColumns) shown_.cursor_x = -1;
}

void FrameRenderer::uncover_changed_runs(int y, const Shown* wanted) {
  int x = 0;
  while (x < kColumns) {
    if (!shadow(x, y).covered) {
      ++x;
      continue;
    }
    int end = x;
    bool changed = false;
    while (end < kColumns && shadow(end, y).covered) {
      changed = changed || !shadow(end, y).same_as(wanted[end]);
      ++end;
    }
    // Stream glyphs may straddle any two cells of the run: repaint all of it or none.
    if (changed) {
      for (int i = x; i < end; ++i)
        shadow(i, y) = Shown{0, 0, Form::unknown};
    }
    x = end;
  }
}

void FrameRenderer::draw_row(int y, const Shown* wanted, bool erase_below, std::string& out) {
  uncover_changed_runs(y, wanted);
  int tail = kColumns;
  // Erasing to the end of the row must not take stream text with it, nor erasing below.
  while (tail > 0 && wanted[tail - 1].form == Form::blank && !shadow(tail - 1, y).covered)
    --tail;
  if (erase_below && (tail == kColumns || covered_in_rows(y + 1, rows_ - 1))) erase_below = false;
  int x = 0;
  while (x < kColumns) {
    if (erase_below && x >= tail) break;
    const int width = wanted[x].form == Form::left ? 2 : 1;
    bool changed = false;
    for (int i = x; i < x + width; ++i)
      changed = changed || !shadow(i, y).same_as(wanted[i]);
    if (!changed) {
      x += width;
      continue;
    }
    if (x >= tail) {
      int last = kColumns - 1;
      while (shadow(last, y).same_as(wanted[last]))
        --last;
      if (last - x + 1 >= kEraseFrom) {
        move_to(x, y, wanted, out);
        set_blank_sgr(out);
        out += sequence::kEraseToRowEnd;
        for (int i = x; i < kColumns; ++i)
          shadow(i, y) = Shown{};
        return;
      }
    }
    move_to(x, y, wanted, out);
    draw_unit(x, y, wanted, out);
    for (int i = x; i < x + width; ++i)
      shadow(i, y) = wanted[i];
    x += width;
  }
  if (erase_below) {
    move_to(tail, y, wanted, out);
    set_blank_sgr(out);
    out += sequence::kEraseBelow;
    std::fill(shown_.cells.begin() + y * kColumns + tail, shown_.cells.end(), Shown{});
  }
}

void FrameRenderer::scroll_band(const Plan& plan, std::string& out) {
  // The rows that come in take the background in force.
  set_blank_sgr(out);
  const bool region = plan.top > 0 || plan.bottom < rows_ - 1;
  if (region) append_csi(out, plan.top + 1, plan.bottom + 1, 'r');
  const int lines = std::abs(plan.shift);
  out += sequence::kCsi;
  if (lines > 1) append_decimal(out, lines);
  out += plan.shift > 0 ? 'S' : 'T';
  if (region) out += sequence::kWholeScreenScrolls;
  const auto row = [this](int y) { return shown_.cells.begin() + y * kColumns; };
  if (plan.shift > 0) {
    std::copy(row(plan.top + lines), row(plan.bottom + 1), row(plan.top));
    std::fill(row(plan.bottom + 1 - lines), row(plan.bottom + 1), Shown{});
  } else {
    std::copy_backward(row(plan.top), row(plan.bottom + 1 - lines), row(plan.bottom + 1));
    std::fill(row(plan.top), row(plan.top + lines), Shown{});
  }
  // Setting and resetting the region homes the cursor; nothing relies on that.
  shown_.cursor_x = -1;
  shown_.cursor_y = -1;
}

bool FrameRenderer::body(const std::vector<Shown>& wanted, const Plan& plan, std::size_t budget,
                         std::string& out) {
  if (plan.shift != 0) scroll_band(plan, out);
  if (plan.blank_bands) blank_by_scrolling(wanted, out);
  for (int y = 0; y < rows_ && out.size() < budget; ++y)
    draw_row(y, &wanted[static_cast<std::size_t>(y * kColumns)], y == plan.erase_below, out);
  return out.size() < budget;
}

std::string FrameRenderer::frame(const TextScreen& screen) {
  std::string body_bytes;
  const bool whole = full_redraw_ || rows_ != screen.rows || shown_.cells.empty();
  if (whole) {
    rows_ = screen.rows;
    shown_.cells.assign(static_cast<std::size_t>(rows_ * kColumns), Shown{});
    body_bytes = sequence::kHideCursor;
    body_bytes += sequence::kCsi;
    if (colours_) {
      body_bytes += "0;";
      append_sgr_on_black(kPlainWhite, body_bytes);
    } else {
      body_bytes += '0';
    }
    body_bytes += 'm';
    body_bytes += sequence::kHome;
    body_bytes += sequence::kClearScreen;
    cursor_visible_ = 0;
    shown_.sgr = kPlainWhite;
    shown_.cursor_x = 0;
    shown_.cursor_y = 0;
    full_redraw_ = false;
  }
  const std::vector<Shown> wanted = wanted_picture(screen);
  std::vector<Plan> scrolls;
  std::vector<int> erasures;
  // Over a blank picture nothing can be scrolled into place and nothing is to be erased.
  const bool blank = std::all_of(shown_.cells.begin(), shown_.cells.end(),
                                 [](const Shown& s) { return s.same_as(Shown{}) && !s.covered; });
  if (!whole && !blank) {
    scrolls = scroll_plans(wanted);
    erasures = erase_rows(wanted);
  }
  // Each way is sent from the same terminal; the shortest is kept, and a way is given up as
  // soon as it is no shorter.
  const Terminal before = shown_;
  std::string best;
  body(wanted, Plan{}, std::string::npos, best);
  Terminal after = shown_;
  Plan chosen;
  const auto consider = [&](const Plan& plan) {
    shown_ = before;
    std::string bytes;
    if (body(wanted, plan, best.size(), bytes)) {
      best = std::move(bytes);
      after = shown_;
      chosen = plan;
    }
  };
  for (const Plan& plan : scrolls)
    consider(plan);
  // Rows to blank: erased together below a row, or scrolled out of regions of their own.
  std::vector<Plan> bases;
  if (!erasures.empty()) bases.push_back(Plan{});
  if (!erasures.empty() && chosen.shift != 0) bases.push_back(chosen);
  for (const Plan& base : bases) {
    Plan plan = base;
    plan.blank_bands = true;
    consider(plan);
    for (int y : erasures) {
      plan = base;
      plan.erase_below = y;
      consider(plan);
    }
  }
  shown_ = std::move(after);
  body_bytes += best;

  if (shown_.sgr != kPlainSgr && !body_bytes.empty()) {
    body_bytes += sequence::kResetColours;
    shown_.sgr = kPlainSgr;
  }
  std::string out;
  if (!body_bytes.empty() && cursor_visible_ != 0) {
    out = sequence::kHideCursor;
    cursor_visible_ = 0;
  }
  out += body_bytes;
  if (screen.cursor_shown) {
    const int cell = screen.cursor / 2;
    cursor_to(cell % kColumns, std::min(cell / kColumns, rows_ - 1), out);
    if (cursor_visible_ != 1) out += sequence::kShowCursor;
    cursor_visible_ = 1;
  } else if (cursor_visible_ != 0) {
    out += sequence::kHideCursor;
    cursor_visible_ = 0;
  }
  return out;
}

std::string FrameRenderer::as_lines(const TextScreen& screen, int rows) {
  rows_ = screen.rows;
  shown_ = Terminal{};
  shown_.cells.assign(static_cast<std::size_t>(rows_ * kColumns), Shown{});
  shown_.sgr = kPlainSgr;
  std::string out;
  std::vector<Shown> row(kColumns);
  for (int y = 0; y < std::min(rows, rows_); ++y) {
    wanted_row(screen, y, row.data());
    int tail = kColumns;
    while (tail > 0 && row[static_cast<std::size_t>(tail - 1)].form == Form::blank)
      --tail;
    // Blanks before the text are the shell's screen's own: the text begins at its column.
    int x = 0;
    while (x < tail && row[static_cast<std::size_t>(x)].form == Form::single &&
           row[static_cast<std::size_t>(x)].code == 0x20 &&
           (row[static_cast<std::size_t>(x)].attr & (kAttrReverse | kAttrUnderline)) == 0)
      ++x;
    if (x > 0 && x < tail) column_move(x, out);
    shown_.cursor_x = x;
    shown_.cursor_y = y;
    for (; x < tail; x += row[static_cast<std::size_t>(x)].form == Form::left ? 2 : 1)
      draw_unit(x, y, row.data(), out);
    if (shown_.sgr != kPlainSgr) out += sequence::kResetColours;
    shown_.sgr = kPlainSgr;
    out += "\r\n";
  }
  shown_.cursor_x = -1;
  shown_.cursor_y = -1;
  full_redraw_ = true;
  return out;
}

std::string FrameRenderer::hand_back(int x, int y) {
  std::string out;
  cursor_to(x, y, out);
  if (cursor_visible_ != 1) out += sequence::kShowCursor;
  cursor_visible_ = 1;
  if (shown_.sgr != kPlainSgr) out += sequence::kResetColours;
  shown_.sgr = kPlainSgr;
  return out;
}

}  // namespace tavrin
