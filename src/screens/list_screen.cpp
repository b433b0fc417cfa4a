/*
 * Draws a page of entries and the bottom row, and keeps the bar on a sensible entry through key
 * moves, jumps, size changes and reordered lists. The bar counts positions, which entry_at and
 * position_of turn into entries and back. Methods that may scroll report whether top changed,
 * since a bar that moves within the page needs no new page. The command rows at the end tie the
 * four bar keys to move_bar_by.
 */
#include "screens/list_screen.hpp"

#include <algorithm>
#include <string>

#include "console/keys.hpp"

namespace tavrin {

int list_page_rows(const TextScreen& screen) {
  // Row 0 and the bottom row are not list rows: a grid of 25 rows has a page of 23.
  return screen.rows - 2;
}

void keep_entry_under_bar(ListBar& bar, int page_rows) {
  const int entry = bar.current();
  // A page cut from 23 to 18 rows with top 10 and cursor 20 holds entry 30 out of sight; top
  // becomes 13 and cursor 17.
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

// Entries top, top + 1, ... on rows 1 to R - 2, and blanks below the last; the blank rows take
// the attribute of the last entry drawn, as on the old screen.
void ListScreen::draw_page() {
  TextScreen& screen = run_.screen;
  const int page_rows = list_page_rows(screen);
  screen.attr = text_colour();
  int i = 0;
  for (; i < page_rows && bar_.top + i < count(); ++i) {
    draw_entry(screen, i + 1, entry_at(bar_.top + i));
  }
  // i carries on from the first loop, so a full page gets no blank rows and an empty list gets
  // only blanks.
  for (; i < page_rows; ++i) {
    locate(screen, 0, i + 1);
    put_text(screen, std::string(kColumns, ' '), run_.tab());
  }
}

void ListScreen::draw_status(std::string_view notice) {
  TextScreen& screen = run_.screen;
  locate(screen, 0, screen.rows - 1);
  screen.attr = help_colour();
  put_text(screen, help_line(), run_.tab());
  // Cursor 0 is screen row 1, hence the + 1. An empty list still shows a bar, coloured for entry
  // -1.
  fill_attr(screen, 0, bar_.cursor + 1, kColumns, bar_colour(entry()));
  if (notice.empty()) return;
  locate(screen, 0, screen.rows - 1);
  screen.attr = help_colour();
  // The notice goes over the help line, whose end stays visible if the notice is shorter than the
  // row.
  put_text(screen, notice, run_.tab());
}

bool ListScreen::lay_out() {
  const int top = bar_.top;
  keep_entry_under_bar(bar_, list_page_rows(run_.screen));
  return bar_.top != top;
}

bool ListScreen::show(int entry) {
  const int position = position_of(entry);
  // An entry the list does not show leaves the bar where it is.
  if (position < 0) return false;
  const int top = bar_.top;
  put_bar_on(bar_, position, list_page_rows(run_.screen));
  return bar_.top != top;
}

int ListScreen::entry_on_row(int row) const {
  const int position = bar_.top + row - 1;
  if (row < 1 || row > list_page_rows(run_.screen) || position >= count()) return -1;
  return entry_at(position);
}

void ListScreen::keep_bar_on(int entry) {
  // position_of gives -1 for an entry that is gone, which becomes position 0.
  const int position = std::max(position_of(entry), 0);
  if (bar_.top <= position && position < bar_.top + list_page_rows(run_.screen)) {
    bar_.cursor = position - bar_.top;
    return;
  }
  // The smaller value keeps top from going negative: cursor 10 and position 3 give cursor 3, top
  // 0, while position 40 gives top 30.
  bar_.cursor = std::min(bar_.cursor, position);
  bar_.top = position - bar_.cursor;
}

Outcome ListScreen::move_bar_by(int key) {
  // move_bar changes the bar in place, so the row and entry it left must be copied first.
  const ListBar before = bar_;
  const BarMove move = move_bar(bar_, key, count(), list_page_rows(run_.screen));
  // LEFT and RIGHT set restore_row even on an empty list, where there is no entry to restore.
  if (move.restore_row && count() > 0) {
    restore_colours(run_.screen, before.cursor + 1, entry_at(before.current()));
  }
  return {.redraw = move.redraw};
}

namespace {

// The key is a template argument so that each key gets a plain function whose address fits in a
// command row.
template <int Key>
Outcome bar_key(const CommandContext& c) {
  return c.state_of<ListScreen>().move_bar_by(Key);
}

}  // namespace

const CommandRow kBarUp{
    "bar_up",
    {"the bar up; at the top of the page the list scrolls",
     /* バーを上へ。ページの上端では一覧が動く */ "\x83o\x81[\x82\xF0\x8F\xE3\x82\xD6\x81"
                                                  "B\x83y\x81[\x83W\x82\xCC\x8F\xE3\x92["
                                                  "\x82\xC5\x82\xCD\x88\xEA\x97\x97\x82\xAA\x93\xAE"
                                                  "\x82\xAD"},
    false,
    Redraw::nothing,
    &bar_key<kKeyUp>};
const CommandRow kBarDown{
    "bar_down",
    {"the bar down; at the foot of the page the list scrolls",
     /* バーを下へ。ページの下端では一覧が動く */ "\x83o\x81[\x82\xF0\x89\xBA\x82\xD6\x81"
                                                  "B\x83y\x81[\x83W\x82\xCC\x89\xBA\x92["
                                                  "\x82\xC5\x82\xCD\x88\xEA\x97\x97\x82\xAA\x93\xAE"
                                                  "\x82\xAD"},
    false,
    Redraw::nothing,
    &bar_key<kKeyDown>};
const CommandRow kBarPageUp{"bar_page_up",
                            {"the page before", /* 前のページ */ "\x91O\x82\xCC\x83y\x81[\x83W"},
                            false,
                            Redraw::nothing,
                            &bar_key<kKeyLeft>};
const CommandRow kBarPageDown{
    "bar_page_down",
    {"the page after", /* 次のページ */ "\x8E\x9F\x82\xCC\x83y\x81[\x83W"},
    false,
    Redraw::nothing,
    &bar_key<kKeyRight>};

}  // namespace tavrin
