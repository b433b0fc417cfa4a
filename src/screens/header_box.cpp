/*
 * Formats one record into a framed box of four rows, draws it across the middle of the screen and
 * holds it there until a key comes. The rows are built once, while their place is worked out at
 * each drawing, so the box follows a size change.
 */
#include "screens/header_box.hpp"

#include "console/colours.hpp"
#include "console/keys.hpp"
#include "screens/modal_wait.hpp"
#include "text/fields.hpp"

namespace tavrin {

namespace {

// Codes of the old machine's line-drawing set, outside the Shift-JIS repertoire; the console's
// glyph table draws them.
constexpr std::string_view kTopLeft = "\x86\xB1";
constexpr std::string_view kTopRight = "\x86\xB5";
constexpr std::string_view kBottomLeft = "\x86\xB9";
constexpr std::string_view kBottomRight = "\x86\xBD";
constexpr std::string_view kHorizontal = "\x86\xA3";
constexpr std::string_view kVertical = "\x86\xA5";
// A frame row is a blank, a corner, 33 two-byte codes, a corner and a blank: 1 + 2 + 66 + 2 + 1 =
// 72 bytes.
constexpr int kFrameCodes = 33;
constexpr int kBoxColumn = 5;

std::string frame_row(std::string_view left, std::string_view right) {
  std::string row(" ");
  row += left;
  for (int i = 0; i < kFrameCodes; ++i)
    row += kHorizontal;
  row += right;
  row += ' ';
  return row;
}

// The inside must be 66 bytes for the right edge to meet the frame's corners.
std::string text_row(std::string_view inside) {
  std::string row(" ");
  row += kVertical;
  row += inside;
  row += kVertical;
  row += ' ';
  return row;
}

void draw_box(TextScreen& screen, const std::array<std::string, 4>& rows, std::uint8_t tab) {
  // With 25 rows this gives 12 - 1 = 11, so the box takes rows 11 to 14.
  const int top = screen.rows / 2 - 1;
  screen.attr = colour::kHeaderBox;
  for (int i = 0; i < 4; ++i) {
    locate(screen, kBoxColumn, top + i);
    put_text(screen, rows[static_cast<std::size_t>(i)], tab);
  }
}

}  // namespace

std::array<std::string, 4> header_box_rows(const ArticleRecord& r) {
  // " SIG:%-24.24s No.%5.5s Date:%8.8s Time:%8.8s" and " ID:%-8.8s %-7.7s [ %-42.42s]"
  const std::string first = " SIG:" + field_left(r.sig, 24) + " No." + field_right(r.num, 5) +
                            " Date:" + field_right(r.date, 8) + " Time:" + field_right(r.time, 8);
  // 4 + 8 + 1 + 7 + 3 + 42 + 1 = 66 bytes; widening one field means narrowing another.
  const std::string second = " ID:" + field_left(r.sender_id, 8) + " " + field_left(r.extra, 7) +
                             " [ " + field_left(r.title, 42) + "]";
  return {frame_row(kTopLeft, kTopRight), text_row(first), text_row(second),
          frame_row(kBottomLeft, kBottomRight)};
}

void show_header_box(RunContext& run, int record, const RedrawScreen& redraw) {
  const std::array<std::string, 4> rows = header_box_rows(run.index[record]);
  const auto draw = [&] { draw_box(run.screen, rows, run.tab()); };
  draw();
  // A size change is not an answer, so the wait starts again; the first other key ends it and is
  // dropped.
  while (modal_key(run.screen, run.console, redraw, draw) == kKeyResize) {
  }
}

}  // namespace tavrin
