#include "screens/title_list.hpp"

#include <array>

#include "console/console_modes.hpp"
#include "console/key_table.hpp"

namespace tavrin {

namespace {

constexpr int kTitleWidth = 42;

// printf's "%-W.Ps" (left) or "%W.Ps" (right) on bytes.
std::string fit(std::string_view text, std::size_t width, bool left) {
  std::string cut(text.substr(0, width));
  std::string pad(width - cut.size(), ' ');
  return left ? cut + pad : pad + cut;
}

enum class Action {
  sig_list,
  view,
  leave,
  header_box,
  bmail,
  download,
  new_message,
  ish,
  mail,
  response,
  user_command_1,
  user_command_2,
};

struct KeyBinding {
  int code;
  Action action;
  bool not_for_telegrams;
  bool redraw_after;
};

// Cursor keys are the list bar's (list_bar.hpp).
constexpr std::array kTitleKeys = {
    KeyBinding{kKeyTab, Action::sig_list, false, true},
    KeyBinding{kKeyReturn, Action::view, true, true},
    KeyBinding{kKeyEsc, Action::leave, false, false},
    KeyBinding{kKeySpace, Action::header_box, false, true},
    KeyBinding{'B', Action::bmail, true, true},
    KeyBinding{'b', Action::bmail, true, true},
    KeyBinding{'D', Action::download, true, false},
    KeyBinding{'d', Action::download, true, false},
    KeyBinding{'E', Action::new_message, true, true},
    KeyBinding{'e', Action::new_message, true, true},
    KeyBinding{'I', Action::ish, true, true},
    KeyBinding{'i', Action::ish, true, true},
    KeyBinding{'M', Action::mail, false, true},
    KeyBinding{'m', Action::mail, false, true},
    KeyBinding{'R', Action::response, true, true},
    KeyBinding{'r', Action::response, true, true},
    KeyBinding{kKeyHomeClr, Action::user_command_1, false, true},
    KeyBinding{kKeyShiftHomeClr, Action::user_command_2, false, true},
};

const KeyBinding* binding_of(int code) {
  for (const KeyBinding& binding : kTitleKeys) {
    if (binding.code == code) return &binding;
  }
  return nullptr;
}

// Runs the operation a key stands for; false when nothing ran. The viewer, the SIG list, the
// header box and the writers are not part of the program yet: their keys do nothing.
bool perform(Action, const Config&) {
  return false;
}

}  // namespace

std::string format_title_line(const ArticleRecord& r) {
  std::string_view date = r.date;
  std::string line;
  line.reserve(kColumns);
  line += fit(r.sig, 10, true);
  line += " }";
  line += fit(r.num, 5, false);
  line += ' ';
  line += fit(date.size() > 3 ? date.substr(3) : std::string_view{}, 5, false);
  line += '.';
  line += fit(r.time, 2, false);
  line += "h ";
  line += fit(r.handle, 8, true);
  line += ' ';
  line += fit(r.title, kTitleWidth, true);
  line += ' ';
  return line;
}

TextAttr normal_colour(RecordKind kind) {
  switch (kind) {
    case RecordKind::telegram:
      return 0x81;
    case RecordKind::mail:
      return 0x61;
    default:
      return 0xE1;
  }
}

TextAttr bar_colour(RecordKind kind) {
  switch (kind) {
    case RecordKind::telegram:
      return 0xA5;
    case RecordKind::mail:
      return 0x65;
    default:
      return 0x85;
  }
}

void draw_title_line(TextScreen& screen, int row, const ArticleRecord& record,
                     std::uint8_t tab_width) {
  screen.attr = normal_colour(record_kind(record));
  locate(screen, 0, row);
  put_text(screen, format_title_line(record), tab_width);
  restore_title_colours(screen, row, record);
}

void draw_title_page(TextScreen& screen, const ArticleIndex& index, int top,
                     std::uint8_t tab_width) {
  const int page_rows = screen.rows - 2;
  int i = 0;
  for (; i < page_rows && top + i < index.article_count; ++i) {
    draw_title_line(screen, i + 1, index[top + i], tab_width);
  }
  for (; i < page_rows; ++i) {
    locate(screen, 0, i + 1);
    put_text(screen, std::string(kColumns, ' '), tab_width);
  }
}

void restore_title_colours(TextScreen& screen, int row, const ArticleRecord& record) {
  RecordKind kind = record_kind(record);
  fill_attr(screen, 0, row, kColumns, normal_colour(kind));
  if (kind == RecordKind::sig_article) {
    fill_attr(screen, 0, row, 10, 0xA1);
    fill_attr(screen, 28, row, 8, 0xC1);
  }
  fill_attr(screen, 10, row, 2, 0x41);
}

void show_empty_index(ArticleIndex& index) {
  ArticleRecord placeholder;
  placeholder.sig = kTelegramMarker;
  placeholder.num = "-----";
  placeholder.date = "--/--/--";
  placeholder.time = "--:--:--";
  placeholder.sender_id = "--------";
  placeholder.handle = "TAVRIN>>";
  // "★ ログが１つもありません ★"
  placeholder.title =
      "\x81\x9A \x83\x8D\x83O\x82\xAA\x82P\x82\xC2\x82\xE0\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1 "
      "\x81\x9A";
  index.append(std::move(placeholder));
}

void title_list_loop(TextScreen& screen, ConsolePort& console, const ArticleIndex& index,
                     const Config& config) {
  const std::uint8_t tab = config.tab_width;
  ListBar bar;
  draw_title_page(screen, index, 0, tab);
  for (;;) {
    const int rows = screen.rows;
    locate(screen, 0, rows - 1);
    screen.attr = 0xA5;
    put_text(screen, kTitleHelpLine, tab);
    fill_attr(screen, 0, bar.cursor + 1, kColumns, bar_colour(record_kind(index[bar.current()])));

    const int key = read_key(screen, console);
    const ListBar before = bar;
    if (BarMove move = move_bar(bar, key, index.article_count, rows - 2); move.handled) {
      if (move.restore_row)
        restore_title_colours(screen, before.cursor + 1, index[before.current()]);
      if (move.redraw) draw_title_page(screen, index, bar.top, tab);
    } else if (const KeyBinding* binding = binding_of(key)) {
      if (binding->action == Action::leave) return;
      bool telegram = record_kind(index[bar.current()]) == RecordKind::telegram;
      if (!(binding->not_for_telegrams && telegram) && perform(binding->action, config) &&
          binding->redraw_after) {
        draw_title_page(screen, index, bar.top, tab);
      }
    }
    flush_keyboard(console);
  }
}

}  // namespace tavrin
