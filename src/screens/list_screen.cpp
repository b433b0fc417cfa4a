/*
 * Moves the bar and the page of a list and draws both on the grid, for whatever entries the
 * derived screen supplies. The state is bar_: top is the position on the first list row, cursor
 * the offset below it, and the entry at offset n stands on grid row n + 1. Keys, the wheel and
 * clicks come in through the CommandRow handlers at the end, which call the ListScreen methods;
 * these change bar_ and ask for a redraw when top has changed. draw_page draws entries in their
 * normal colours and draw_status paints the bar, so draw_status has to come second.
 */
#include "screens/list_screen.hpp"

#include <algorithm>
#include <string>

#include "console/keys.hpp"

namespace tavrin {

int list_page_rows(const TextScreen& screen) {
  return screen.rows - 2;
}

// With top 10, cursor 20 and pages now of 15 rows, entry 30 is past the page, so top becomes 16
// and cursor 14. The entry is worked out first because top changes under it.
void keep_entry_under_bar(ListBar& bar, int page_rows) {
  const int entry = bar.current();
  if (bar.cursor >= page_rows) bar.top = entry - (page_rows - 1);
  bar.cursor = entry - bar.top;
}

// With top 10 and 15 rows, entry 24 only sets cursor to 14, while entry 25 begins a new page with
// cursor 0.
void put_bar_on(ListBar& bar, int entry, int page_rows) {
  if (bar.top <= entry && entry <= bar.top + page_rows - 1) {
    bar.cursor = entry - bar.top;
  } else {
    bar.top = entry;
    bar.cursor = 0;
  }
}

// Entries top, top + 1, ... on rows 1 to R - 2, and blanks below the last; the blank rows take
// the attribute of the last entry drawn, as on the old screen.
void ListScreen::draw_page() {
  TextScreen& screen = run_.screen;
  const int page_rows = list_page_rows(screen);
  // Set before the loop for the sake of an empty list: no entry is drawn there, and the blank rows
  // take this colour.
  screen.attr = text_colour();
  int i = 0;
  for (; i < page_rows && bar_.top + i < count(); ++i) {
    draw_entry(screen, i + 1, Position{bar_.top + i});
  }
  for (; i < page_rows; ++i) {
    locate(screen, 0, i + 1);
    put_text(screen, std::string(static_cast<std::size_t>(page_columns()), ' '), run_.tab());
  }
}

void ListScreen::draw_status(std::string_view notice) {
  TextScreen& screen = run_.screen;
  locate(screen, 0, screen.rows - 1);
  screen.attr = help_colour();
  put_text(screen, help_line(), run_.tab());
  fill_attr(screen, 0, bar_.cursor + 1, page_columns(), bar_colour(position()));
  if (notice.empty()) return;
  // The help line has moved the position, so the notice goes back to column 0. Where the notice is
  // shorter, the rest of the help line stays beside it.
  locate(screen, 0, screen.rows - 1);
  screen.attr = help_colour();
  put_text(screen, notice, run_.tab());
}

bool ListScreen::lay_out() {
  const int top = bar_.top;
  keep_entry_under_bar(bar_, list_page_rows(run_.screen));
  return bar_.top != top;
}

bool ListScreen::show_position(Position at) {
  const int top = bar_.top;
  put_bar_on(bar_, at.value, list_page_rows(run_.screen));
  return bar_.top != top;
}

void ListScreen::keep_bar_on(Position at) {
  const int position = std::max(at.value, 0);
  if (bar_.top <= position && position < bar_.top + list_page_rows(run_.screen)) {
    bar_.cursor = position - bar_.top;
    return;
  }
  // The bar keeps its row unless that would put top below 0. With cursor 5, position 40 gives top
  // 35, while position 3 gives cursor 3 and top 0.
  bar_.cursor = std::min(bar_.cursor, position);
  bar_.top = position - bar_.cursor;
}

Outcome ListScreen::move_bar_by(int key) {
  // move_bar changes bar_ in place, so the row and entry that need their colours back are known
  // only from this copy.
  const ListBar before = bar_;
  const BarMove move = move_bar(bar_, key, count(), list_page_rows(run_.screen));
  if (move.restore_row && count() > 0) {
    restore_colours(run_.screen, before.cursor + 1, Position{before.current()});
  }
  return {.redraw = move.redraw};
}

Outcome ListScreen::scroll_by(int lines) {
  const int page_rows = list_page_rows(run_.screen);
  if (count() == 0) return {};
  const int top = bar_.top;
  // A page may already run past the end, as put_bar_on can begin one with the last entry. Without
  // this test the min below would then pull the list up on a wheel turn down.
  if (lines > 0 && top + page_rows < count()) {
    bar_.top = std::min(top + lines, count() - page_rows);
  } else if (lines < 0) {
    bar_.top = std::max(0, top + lines);
  }
  if (bar_.top == top) return {};
  // Uses the old top, since bar_.top has moved already. With 100 entries, 20 rows, top 78 and
  // cursor 0, three lines down give top 80; entry 78 is off the page, so the bar goes to 80.
  const int entry =
      std::clamp(top + bar_.cursor, bar_.top, std::min(bar_.top + page_rows, count()) - 1);
  bar_.cursor = entry - bar_.top;
  return {.redraw = true};
}

Outcome ListScreen::click(int row, const RedrawScreen& redraw) {
  const int cursor = row - 1;
  if (cursor < 0 || cursor >= list_page_rows(run_.screen) || bar_.top + cursor >= count()) {
    return {};
  }
  if (cursor == bar_.cursor) {
    const int key = bar_click_key();
    const CommandRow* on_bar = command_for(keys(), key);
    return on_bar ? carry_out(*on_bar, run_, *this, key, redraw) : Outcome{};
  }
  // The page still shows the same entries, so no redraw is asked for; draw_status paints the bar
  // on its new row.
  restore_colours(run_.screen, bar_.cursor + 1, Position{bar_.current()});
  bar_.cursor = cursor;
  return {};
}

namespace {

// The key is a template argument because a CommandRow holds a plain function pointer; c.key is not
// looked at, so another key bound to the row moves the bar the same way.
template <int Key>
Outcome bar_key(const CommandContext& c) {
  return c.state_of<ListScreen>().move_bar_by(Key);
}

template <int Lines>
Outcome wheel(const CommandContext& c) {
  return c.state_of<ListScreen>().scroll_by(Lines);
}

Outcome click(const CommandContext& c) {
  return c.state_of<ListScreen>().click(clicked_row(c.key), c.redraw);
}

}  // namespace

// Redraw::nothing holds for the row itself; when the list scrolls, the Outcome from move_bar_by
// asks for the redraw. The Japanese literals are split where a hex digit such as B follows an
// escape, which would otherwise swallow it.
const CommandRow kBarUp{
    "bar_up",
    {"the bar up; at the top of the page the list scrolls",
     /* バーを上へ。ページの上端では一覧が動く */ "\x83o\x81[\x82\xF0\x8F\xE3\x82\xD6\x81"
                                                  "B\x83y\x81[\x83W\x82\xCC\x8F\xE3\x92["
                                                  "\x82\xC5\x82\xCD\x88\xEA\x97\x97\x82\xAA\x93\xAE"
                                                  "\x82\xAD"},
    RecordKinds::every,
    Redraw::nothing,
    &bar_key<kKeyUp>,
    TypeAhead::kept};
const CommandRow kBarDown{
    "bar_down",
    {"the bar down; at the foot of the page the list scrolls",
     /* バーを下へ。ページの下端では一覧が動く */ "\x83o\x81[\x82\xF0\x89\xBA\x82\xD6\x81"
                                                  "B\x83y\x81[\x83W\x82\xCC\x89\xBA\x92["
                                                  "\x82\xC5\x82\xCD\x88\xEA\x97\x97\x82\xAA\x93\xAE"
                                                  "\x82\xAD"},
    RecordKinds::every,
    Redraw::nothing,
    &bar_key<kKeyDown>,
    TypeAhead::kept};
const CommandRow kBarPageUp{
    "bar_page_up",      {"the page before", /* 前のページ */ "\x91O\x82\xCC\x83y\x81[\x83W"},
    RecordKinds::every, Redraw::nothing,
    &bar_key<kKeyLeft>, TypeAhead::kept};
const CommandRow kBarPageDown{
    "bar_page_down",     {"the page after", /* 次のページ */ "\x8E\x9F\x82\xCC\x83y\x81[\x83W"},
    RecordKinds::every,  Redraw::nothing,
    &bar_key<kKeyRight>, TypeAhead::kept};

// Both texts name three lines outright, so they have to change together with kWheelLines.
const CommandRow kListWheelUp{
    "list_wheel_up",
    {"the list three lines up",
     /* 一覧を3行上へ（ホイール） */ "\x88\xEA\x97\x97\x82\xF0"
                                     "3\x8Ds\x8F\xE3\x82\xD6\x81i\x83z\x83"
                                     "C\x81[\x83\x8B\x81j"},
    RecordKinds::every,
    Redraw::nothing,
    &wheel<-kWheelLines>,
    TypeAhead::kept};
const CommandRow kListWheelDown{
    "list_wheel_down",
    {"the list three lines down",
     /* 一覧を3行下へ（ホイール） */ "\x88\xEA\x97\x97\x82\xF0"
                                     "3\x8Ds\x89\xBA\x82\xD6\x81i\x83z\x83"
                                     "C\x81[\x83\x8B\x81j"},
    RecordKinds::every,
    Redraw::nothing,
    &wheel<kWheelLines>,
    TypeAhead::kept};
const CommandRow kListClick{
    "list_click",
    {"the bar to the row clicked; on the bar, as Return",
     /* クリックした行へバーを移す。バーの行なら Return と同じ */
     "\x83N\x83\x8A\x83"
     "b\x83N\x82\xB5\x82\xBD\x8Ds\x82\xD6\x83o\x81[\x82\xF0\x88\xDA\x82\xB7\x81"
     "B\x83o\x81[\x82\xCC\x8Ds\x82\xC8\x82\xE7 Return \x82\xC6\x93\xAF\x82\xB6"},
    RecordKinds::every,
    Redraw::nothing,
    &click};

}  // namespace tavrin
