#include "screens/list_screen.hpp"

#include <string>

#include "common/banner.hpp"
#include "console/console_modes.hpp"

namespace tavrin {

namespace {

bool is_bar_command(Command command) {
  return command == Command::line_up || command == Command::line_down ||
         command == Command::page_up || command == Command::page_down;
}

int bar_key(Command command) {
  switch (command) {
    case Command::line_up:
      return kKeyUp;
    case Command::line_down:
      return kKeyDown;
    case Command::page_up:
      return kKeyLeft;
    default:
      return kKeyRight;
  }
}

void draw_help_and_bar(const ListScreen& list, TextScreen& screen, const ListBar& bar,
                       std::uint8_t tab_width) {
  locate(screen, 0, screen.rows - 1);
  screen.attr = list.help_colour();
  put_text(screen, list.help_line(), tab_width);
  const TextAttr bar_colour =
      list.count() > 0 ? list.bar_colour(bar.current()) : list.bar_colour(-1);
  fill_attr(screen, 0, bar.cursor + 1, kColumns, bar_colour);
}

}  // namespace

int list_page_rows(const TextScreen& screen) {
  return screen.rows - 2;
}

void draw_list_page(const ListScreen& list, TextScreen& screen, int top, std::uint8_t tab_width) {
  const int page_rows = list_page_rows(screen);
  screen.attr = list.page_colour();
  int i = 0;
  for (; i < page_rows && top + i < list.count(); ++i) {
    list.draw_entry(screen, i + 1, top + i);
  }
  for (; i < page_rows; ++i) {
    locate(screen, 0, i + 1);
    put_text(screen, std::string(kColumns, ' '), tab_width);
  }
}

void keep_entry_under_bar(ListBar& bar, int page_rows) {
  const int entry = bar.current();
  if (bar.cursor >= page_rows) bar.top = entry - (page_rows - 1);
  bar.cursor = entry - bar.top;
}

void put_bar_on(ListBar& bar, int entry, int page_rows) {
  if (bar.top <= entry && entry <= bar.top + page_rows - 1) {
    bar.cursor = entry - bar.top;
  } else {
    bar.top = entry;
    bar.cursor = 0;
  }
}

void run_list_screen(ListScreen& list, RunContext& run) {
  TextScreen& screen = run.screen;
  const std::uint8_t tab = run.tab();
  ListBar bar;
  // Also called by a box over this screen, or from a screen opened from it, after the size
  // changed there: the bar is laid out for the new page before it is drawn.
  const auto redraw_whole = [&] {
    keep_entry_under_bar(bar, list_page_rows(screen));
    draw_banner(screen, run.names, tab);
    draw_list_page(list, screen, bar.top, tab);
    draw_help_and_bar(list, screen, bar, tab);
  };

  draw_list_page(list, screen, bar.top, tab);
  std::string notice;
  for (;;) {
    draw_help_and_bar(list, screen, bar, tab);
    if (!notice.empty()) {
      locate(screen, 0, screen.rows - 1);
      screen.attr = list.help_colour();
      put_text(screen, notice, tab);
      notice.clear();
    }
    const int key = read_key(screen, run.console);
    if (key == kKeyResize) {
      adopt_terminal_size(screen, run.console);
      redraw_whole();
      flush_keyboard(run.console);
      continue;
    }
    const std::optional<Command> command = command_for(list.keys(), key);
    if (command && is_bar_command(*command)) {
      const ListBar before = bar;
      const BarMove move = move_bar(bar, bar_key(*command), list.count(), list_page_rows(screen));
      if (move.restore_row && list.count() > 0) {
        list.restore_colours(screen, before.cursor + 1, before.current());
      }
      if (move.redraw) draw_list_page(list, screen, bar.top, tab);
    } else if (command) {
      const int entry = list.count() > 0 ? bar.current() : -1;
      const int top_before = bar.top;
      const ListOutcome outcome = list.act(*command, entry, redraw_whole);
      if (outcome.leave) return;
      // The screen opened by the command may have met a size change.
      if (outcome.show >= 0) {
        put_bar_on(bar, outcome.show, list_page_rows(screen));
      } else {
        keep_entry_under_bar(bar, list_page_rows(screen));
      }
      if (outcome.redraw || bar.top != top_before) draw_list_page(list, screen, bar.top, tab);
      notice = outcome.notice;
    }
    flush_keyboard(run.console);
  }
}

}  // namespace tavrin
