#pragma once

namespace tavrin {

// The highlight bar of a list screen: top is the entry on the first list row, cursor the
// bar's offset within the page. Both list screens move it by the same rules.
struct ListBar {
  int top = 0;
  int cursor = 0;
  int current() const { return top + cursor; }
};

// What a screen does after a bar key: give the row the bar left its normal colours (before
// the bar moved), and redraw the page (when top changed).
struct BarMove {
  bool handled = false;
  bool restore_row = false;
  bool redraw = false;
};

// UP, DOWN, LEFT and RIGHT over a list of count entries, page_rows of them to a page. Other
// keys are not handled. An empty list keeps the bar on the first row.
BarMove move_bar(ListBar& bar, int key, int count, int page_rows);

}  // namespace tavrin
