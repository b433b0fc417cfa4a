#include "console/line_input.hpp"

#include <algorithm>
#include <vector>

#include "console/colours.hpp"
#include "console/console_modes.hpp"
#include "console/key_table.hpp"
#include "text/prefix_match.hpp"
#include "text/sjis.hpp"

namespace tavrin {

namespace {

constexpr TextAttr kFieldAttr = colour::kPromptField;
constexpr TextAttr kBoxAttr = colour::kPromptBox;
constexpr int kBoxX = 12;
constexpr int kBoxWidth = 53;
constexpr int kBoxHeight = 3;
constexpr int kNameFieldWidth = 50;

// "   ファイル名を入力してください。                    "
constexpr std::string_view kBoxTop =
    "   \x83t\x83@\x83"
    "C\x83\x8B\x96\xBC\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2"
    "\x81"
    "B                    ";
// "                                        [ESC]:中止   "
constexpr std::string_view kBoxBottom =
    "                                        [ESC]:\x92\x86\x8E~   ";
constexpr std::string_view kCancelled = "*ESC*";

}  // namespace

FieldResult edit_field(FieldEdit& field, int key) {
  std::string& text = field.text;
  std::size_t& p = field.p;
  switch (key) {
    case kKeyReturn:
      return FieldResult::accepted;
    case kKeyEsc:
      return FieldResult::cancelled;
    case kKeyLeft:
      p = previous_char_start(text, p);
      break;
    case kKeyRight:
      if (p < text.size()) p += is_double_at(text, p) ? 2 : 1;
      break;
    case kKeyBs: {
      std::size_t start = previous_char_start(text, p);
      text.erase(start, p - start);
      p = start;
      break;
    }
    case kKeyDel:
      if (p < text.size()) text.erase(p, is_double_at(text, p) ? 2 : 1);
      break;
    default:
      if (((key >= 0x21 && key <= 0xFF) || (key == 0x20 && field.blanks)) &&
          text.size() < field.capacity) {
        text.insert(p, 1, static_cast<char>(key));
        ++p;
      }
      break;
  }
  return FieldResult::editing;
}

bool line_input(TextScreen& screen, ConsolePort& console, int x, int y, int w, std::string& text,
                const std::function<int()>& relayout, FieldRules rules) {
  const std::size_t cells = w > 0 ? static_cast<std::size_t>(w - 1) : 0;
  FieldEdit field{{}, 0, rules.capacity > cells ? rules.capacity : cells, rules.blanks};
  // The first byte shown: always 0 in a field that holds no more than it shows.
  std::size_t shown = 0;
  screen.attr = kFieldAttr;
  for (;;) {
    if (field.p < shown) shown = field.p;
    while (field.p - shown > cells) {
      // Whole characters off the left edge, never past the point.
      const std::size_t step = is_double_at(field.text, shown) ? 2 : 1;
      if (shown + step > field.p) break;
      shown += step;
    }
    const std::string_view visible =
        cut_sjis(std::string_view(field.text).substr(std::min(shown, field.text.size())), cells);
    cursor_off(screen);
    locate(screen, x, y);
    put_text(screen, visible, 0);
    for (int i = static_cast<int>(visible.size()); i <= w - 2; ++i) {
      locate(screen, x + i, y);
      put_cell(screen, 0x20);
    }
    cursor_on(screen);
    locate(screen, x + static_cast<int>(field.p - shown), y);
    const int key = read_key(screen, console);
    if (key == kKeyResize) {
      if (relayout) y = relayout();
      screen.attr = kFieldAttr;
      continue;
    }
    FieldResult result = edit_field(field, key);
    if (result != FieldResult::editing) {
      cursor_off(screen);
      text = std::move(field.text);
      return result == FieldResult::accepted;
    }
  }
}

namespace {

// The box in the middle of the screen around a field; nothing after ESC.
std::optional<std::string> ask_in_box(TextScreen& screen, ConsolePort& console,
                                      std::string_view title_row,
                                      const std::function<void()>& redraw_below, FieldRules rules) {
  std::vector<std::uint16_t> saved;
  int m = 0;
  const auto draw_box = [&] {
    m = screen.rows / 2;
    save_rect(screen, kBoxX, m - 1, kBoxWidth, kBoxHeight, saved);
    screen.attr = kBoxAttr;
    locate(screen, kBoxX, m - 1);
    put_text(screen, std::string(kBoxWidth, ' '), 0);
    locate(screen, kBoxX, m - 1);
    put_text(screen, cut_sjis(title_row, kBoxWidth), 0);
    locate(screen, kBoxX, m);
    put_text(screen, std::string(kBoxWidth, ' '), 0);
    locate(screen, kBoxX, m + 1);
    put_text(screen, kBoxBottom, 0);
    screen.attr = kFieldAttr;
    locate(screen, kBoxX + 1, m);
    put_text(screen, ">" + std::string(kNameFieldWidth, ' '), 0);
  };
  draw_box();
  // A size change: the screen below is drawn again at the new size and the box over it at
  // the new middle; nothing saved at the old size is put back.
  const auto relayout = [&] {
    adopt_terminal_size(screen, console);
    if (redraw_below) redraw_below();
    draw_box();
    return m;
  };

  std::string text;
  const bool accepted =
      line_input(screen, console, kBoxX + 2, m, kNameFieldWidth, text, relayout, rules);
  restore_rect(screen, kBoxX, m - 1, kBoxWidth, kBoxHeight, saved);
  if (!accepted) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> ask_file_name(TextScreen& screen, ConsolePort& console,
                                         const std::function<void()>& redraw_below) {
  std::optional<std::string> name = ask_in_box(screen, console, kBoxTop, redraw_below, {});
  // The old program told a cancel by the text "*ESC*" that it put in the buffer.
  if (!name || prefix_match(*name, kCancelled)) return std::nullopt;
  return name;
}

std::optional<std::string> ask_text(TextScreen& screen, ConsolePort& console,
                                    std::string_view title_row,
                                    const std::function<void()>& redraw_below) {
  return ask_in_box(screen, console, title_row, redraw_below, {kColumns, true});
}

}  // namespace tavrin
