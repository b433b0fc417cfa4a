/*
 * Works out where a list's bar goes for one key, from nothing but the entry count and the page
 * height. It changes the bar in place and draws nothing; the returned flags tell the caller what
 * to repaint.
 */
#include "screens/list_bar.hpp"

#include "console/keys.hpp"

namespace tavrin {

BarMove move_bar(ListBar& bar, int key, int count, int page_rows) {
  BarMove move;
  move.handled = true;
  switch (key) {
    case kKeyUp:
      if (bar.cursor > 0) {
        move.restore_row = true;
        --bar.cursor;
      } else if (bar.top > 0) {
        --bar.top;
        move.redraw = true;
      }
      break;
    case kKeyDown:
      // On an empty list this is 0 >= -1, so DOWN counts as handled but moves nothing.
      if (bar.current() >= count - 1) break;
      if (bar.cursor < page_rows - 1) {
        move.restore_row = true;
        ++bar.cursor;
      } else {
        ++bar.top;
        move.redraw = true;
      }
      break;
    case kKeyLeft:
      move.restore_row = true;
      if (bar.top == 0) {
        bar.cursor = 0;
      } else if (bar.top >= page_rows) {
        // With 20 rows and top 25, this gives top 5 and cursor 19: entry 24, just above the old
        // page.
        bar.top -= page_rows;
        bar.cursor = page_rows - 1;
        move.redraw = true;
      } else {
        // Less than a page remains above: top 7 becomes top 0 with cursor 6, again the entry
        // before the old top.
        bar.cursor = bar.top - 1;
        bar.top = 0;
        move.redraw = true;
      }
      break;
    case kKeyRight:
      move.restore_row = true;
      if (bar.top + page_rows < count) {
        bar.top += page_rows;
        bar.cursor = 0;
        move.redraw = true;
      } else {
        bar.cursor = count - bar.top - 1;
        // An empty list would give -1 here.
        if (bar.cursor < 0) bar.cursor = 0;
      }
      break;
    default:
      move.handled = false;
      break;
  }
  return move;
}

}  // namespace tavrin
