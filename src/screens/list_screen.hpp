#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/run_context.hpp"
#include "screens/key_maps.hpp"
#include "screens/list_bar.hpp"

namespace tavrin {

// Draws the whole of the screen that is up (banner, page, key-help line, bar) for the grid's
// size now: what a box drawn over a screen asks for when the terminal changes size under it.
using RedrawScreen = std::function<void()>;

// What a list screen does after a command it performed.
struct ListOutcome {
  bool leave = false;       // back to the screen before
  bool redraw = false;      // the page is drawn again
  int show = -1;            // the entry to put the bar on (the record the viewer showed last)
  std::string notice = {};  // stands on the key-help line until the next key
};

// What a list screen gives the one loop that all list screens share: its entries, their
// colours, its key-help line and its keys. The loop owns the bar, the paging, the redraws
// after a command or a size change, and the keyboard flush after every key.
class ListScreen {
 public:
  virtual ~ListScreen() = default;

  virtual int count() const = 0;
  // The entry's text on the row, in its normal colours.
  virtual void draw_entry(TextScreen& screen, int row, int entry) const = 0;
  // The entry's normal colours back on its row, the text unchanged.
  virtual void restore_colours(TextScreen& screen, int row, int entry) const = 0;
  virtual TextAttr bar_colour(int entry) const = 0;
  // The attribute in force when a page is drawn (its blank rows take the attribute of the
  // last entry drawn, as on the old screen).
  virtual TextAttr page_colour() const = 0;
  virtual std::string_view help_line() const = 0;
  virtual TextAttr help_colour() const = 0;
  virtual KeyMap keys() const = 0;
  // Performs a command other than the bar keys on the entry under the bar (none when the list
  // is empty: entry is then -1).
  virtual ListOutcome act(Command command, int entry, const RedrawScreen& redraw) = 0;
};

// The rows a page of the list has on a grid of R rows: 1 to R - 2.
int list_page_rows(const TextScreen& screen);

// Draws entries top, top + 1, ... on rows 1 to R - 2, and blanks below the last.
void draw_list_page(const ListScreen& list, TextScreen& screen, int top, std::uint8_t tab_width);

// The loop: the first page, then one key at a time until a command leaves.
void run_list_screen(ListScreen& list, RunContext& run);

// After the grid changed size: the bar stays on the same entry, on the page as it stood if it
// still shows that entry, else on the page's last row.
void keep_entry_under_bar(ListBar& bar, int page_rows);
// The bar on an entry: within the page if the page shows it, else on a page that begins
// with it.
void put_bar_on(ListBar& bar, int entry, int page_rows);

}  // namespace tavrin
