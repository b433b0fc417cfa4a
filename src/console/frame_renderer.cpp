#include "console/frame_renderer.hpp"

#include <algorithm>

namespace tavrin {

namespace {

constexpr TextAttr kAttrVisible = 0x01;
constexpr TextAttr kAttrFlags = kAttrBlink | kAttrReverse | kAttrUnderline;
// What of an attribute reaches the terminal: the colour and the three flags.
constexpr TextAttr kAttrDrawn = 0xE0 | kAttrFlags;
constexpr int kSgrColours[8] = {30, 34, 31, 35, 32, 36, 33, 37};
// The old screen was black. Its white is light grey: on the background of a light terminal
// theme it could hardly be read, so every cell goes out on black, erased cells too (terminals
// erase with the background in force).
constexpr std::string_view kOnBlack = ";40";
constexpr TextAttr kColourBits = 0xE0;
constexpr TextAttr kPlainWhite = 0xE0;
// Erasing the rest of a row beats writing blanks once this many cells would be written.
constexpr int kEraseFrom = 4;
// Rewriting unchanged one-byte cells beats a column move for gaps up to this size.
constexpr int kRewriteGap = 3;

std::string sgr_params(TextAttr attr) {
  std::string p = std::to_string(kSgrColours[attr >> 5]);
  p += kOnBlack;
  if (attr & kAttrBlink) p += ";5";
  if (attr & kAttrReverse) p += ";7";
  if (attr & kAttrUnderline) p += ";4";
  return p;
}

}  // namespace

void FrameRenderer::cover_cells(const TextScreen& screen, int first_cell, int count) {
  if (shadow_.empty() || screen.rows != rows_) return;
  const int cells = static_cast<int>(shadow_.size());
  int first = std::max(first_cell, 0);
  int end = std::min(first_cell + count, cells);
  if (first >= end) return;
  // Writing over half of a wide character on the terminal erases the other half too: that
  // half belongs to what the stream covered.
  const auto at = [this](int c) -> Shown& { return shadow_[static_cast<std::size_t>(c)]; };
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

void FrameRenderer::cover_picture(const TextScreen& screen) {
  cover_cells(screen, 0, static_cast<int>(shadow_.size()));
  forget_terminal_state();
}

void FrameRenderer::forget_terminal_state() {
  cursor_x_ = -1;
  cursor_y_ = -1;
  sgr_ = kUnknownSgr;
}

void FrameRenderer::wanted_row(const TextScreen& screen, int y, Shown* row) const {
  const auto blank = [](TextAttr attr) {
    return Shown{0x20, static_cast<TextAttr>(attr & kAttrDrawn), Form::single};
  };
  if (screen.fkey_line != 0 && y == screen.rows - 1) {
    std::fill(row, row + kColumns, Shown{});
    return;
  }
  const std::size_t base = static_cast<std::size_t>(y * kColumns);
  for (int x = 0; x < kColumns; ++x) {
    const std::uint16_t code = screen.codes[base + static_cast<std::size_t>(x)];
    const TextAttr attr = screen.attrs[base + static_cast<std::size_t>(x)];
    const auto drawn = static_cast<TextAttr>(attr & kAttrDrawn);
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

void FrameRenderer::set_sgr(TextAttr attr, std::string& out) {
  if (sgr_ == attr) return;
  std::string params;
  if (sgr_ == kUnknownSgr) {
    params = "0;" + sgr_params(attr);
  } else if (sgr_ == kPlainSgr) {
    params = sgr_params(attr);
  } else {
    const auto now = static_cast<TextAttr>(sgr_);
    if (now & ~attr & kAttrFlags) {
      params = "0;" + sgr_params(attr);
    } else {
      if ((now >> 5) != (attr >> 5)) params = std::to_string(kSgrColours[attr >> 5]);
      const auto added = static_cast<TextAttr>(attr & ~now);
      for (auto [bit, number] : {std::pair{kAttrBlink, ";5"}, std::pair{kAttrReverse, ";7"},
                                 std::pair{kAttrUnderline, ";4"}}) {
        if (added & bit) params += params.empty() ? number + 1 : number;
      }
    }
  }
  out += "\x1b[" + params + "m";
  sgr_ = attr;
}

bool FrameRenderer::blank_sgr_in_force() const {
  return sgr_ >= 0 && (sgr_ & (kAttrReverse | kAttrUnderline)) == 0;
}

void FrameRenderer::set_blank_sgr(std::string& out) {
  if (blank_sgr_in_force()) return;
  // A blank shows no foreground; keeping the one in force makes the change shortest.
  set_sgr(sgr_ >= 0 ? static_cast<TextAttr>(sgr_ & kColourBits) : kPlainWhite, out);
}

void FrameRenderer::column_move(int x, std::string& out) {
  out += "\x1b[" + std::to_string(x + 1) + "G";
}

void FrameRenderer::move_to(int x, int y, const Shown* wanted, std::string& out) {
  if (cursor_y_ == y && cursor_x_ == x) return;
  if (cursor_y_ == y && cursor_x_ >= 0 && x > cursor_x_ && x - cursor_x_ <= kRewriteGap) {
    // Cells in between that are already right and cost one byte each can be sent again.
    bool cheap = true;
    for (int i = cursor_x_; i < x && cheap; ++i) {
      const Shown& w = wanted[i];
      if (shadow(i, y).covered) {
        cheap = false;
      } else if (w.form == Form::blank) {
        cheap = blank_sgr_in_force();
      } else {
        cheap = w.form == Form::single && sgr_ == w.attr && glyphs_.of_cell(w.code).size == 1;
      }
    }
    if (cheap) {
      for (int i = cursor_x_; i < x; ++i) {
        out += wanted[i].form == Form::blank ? std::string_view(" ")
                                             : glyphs_.of_cell(wanted[i].code).text();
      }
      cursor_x_ = x;
      return;
    }
  }
  if (cursor_y_ == y && cursor_x_ >= 0) {
    column_move(x, out);
  } else if (x == 0) {
    out += "\x1b[" + std::to_string(y + 1) + "H";
  } else {
    out += "\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H";
  }
  cursor_x_ = x;
  cursor_y_ = y;
}

void FrameRenderer::draw_unit(int x, const Shown* wanted, std::string& out) {
  const Shown& w = wanted[x];
  switch (w.form) {
    case Form::blank:
      set_blank_sgr(out);
      out += ' ';
      ++cursor_x_;
      break;
    case Form::single:
      set_sgr(w.attr, out);
      out += glyphs_.of_cell(w.code).text();
      ++cursor_x_;
      break;
    case Form::split: {
      set_sgr(w.attr, out);
      const Glyph& g = glyphs_.of_cell(w.code);
      // A wide glyph in the last column would wrap to the next row.
      out += g.width == GlyphWidth::narrow ? g.text() : glyphs_.split_stand_in().text();
      ++cursor_x_;
      break;
    }
    case Form::left: {
      set_sgr(w.attr, out);
      const Glyph& g = glyphs_.of_cell(w.code);
      if (g.width == GlyphWidth::ambiguous) {
        // One column or two as the terminal is set: blanks over both cells, then the glyph,
        // then an absolute move, so that the columns after it stay where they belong.
        out += "  ";
        column_move(x, out);
        out += g.text();
        if (x + 2 < kColumns) column_move(x + 2, out);
      } else {
        out += g.text();
      }
      cursor_x_ = x + 2;
      break;
    }
    case Form::right:
    case Form::unknown:
      break;
  }
  // After the last column the terminal holds the cursor in a state of its own.
  if (cursor_x_ >= kColumns) cursor_x_ = -1;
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

void FrameRenderer::draw_row(int y, const Shown* wanted, std::string& out) {
  uncover_changed_runs(y, wanted);
  int tail = kColumns;
  // Erasing to the end of the row must not take stream text with it.
  while (tail > 0 && wanted[tail - 1].form == Form::blank && !shadow(tail - 1, y).covered)
    --tail;
  int x = 0;
  while (x < kColumns) {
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
        out += "\x1b[K";
        for (int i = x; i < kColumns; ++i)
          shadow(i, y) = Shown{};
        return;
      }
    }
    move_to(x, y, wanted, out);
    draw_unit(x, wanted, out);
    for (int i = x; i < x + width; ++i)
      shadow(i, y) = wanted[i];
    x += width;
  }
}

std::string FrameRenderer::frame(const TextScreen& screen) {
  std::string body;
  if (full_redraw_ || rows_ != screen.rows || shadow_.empty()) {
    rows_ = screen.rows;
    shadow_.assign(static_cast<std::size_t>(rows_ * kColumns), Shown{});
    body = "\x1b[?25l\x1b[0;" + sgr_params(kPlainWhite) + "m\x1b[H\x1b[2J";
    cursor_visible_ = 0;
    sgr_ = kPlainWhite;
    cursor_x_ = 0;
    cursor_y_ = 0;
    full_redraw_ = false;
  }
  Shown wanted[kColumns];
  for (int y = 0; y < rows_; ++y) {
    wanted_row(screen, y, wanted);
    draw_row(y, wanted, body);
  }
  if (sgr_ != kPlainSgr && !body.empty()) {
    body += "\x1b[0m";
    sgr_ = kPlainSgr;
  }

  std::string out;
  if (!body.empty() && cursor_visible_ != 0) {
    out = "\x1b[?25l";
    cursor_visible_ = 0;
  }
  out += body;
  if (screen.cursor_shown) {
    const int cell = screen.cursor / 2;
    const int x = cell % kColumns;
    const int y = std::min(cell / kColumns, rows_ - 1);
    if (x != cursor_x_ || y != cursor_y_) {
      out += "\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H";
      cursor_x_ = x;
      cursor_y_ = y;
    }
    if (cursor_visible_ != 1) out += "\x1b[?25h";
    cursor_visible_ = 1;
  } else if (cursor_visible_ != 0) {
    out += "\x1b[?25l";
    cursor_visible_ = 0;
  }
  return out;
}

}  // namespace tavrin
