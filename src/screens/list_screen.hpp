#pragma once

#include <optional>
#include <string_view>

#include "console/keys.hpp"
#include "screens/command.hpp"
#include "screens/list_bar.hpp"
#include "screens/run_context.hpp"
#include "screens/screen.hpp"

namespace tavrin {

// A screen of entries under a bar (the title list, the SIG list): the screen gives its
// entries, their colours and its key-help line; the bar, the paging and the page's layout
// after a size change are this class's. The bar and the page count positions in the list;
// what stands at a position is the screen's to say (the title list's view of the records).
class ListScreen : public Screen {
 public:
  explicit ListScreen(RunContext& run) : run_(run) {}

  virtual int count() const = 0;
  // The entry at a position (0 to count() - 1): its text on the row, in its normal colours.
  virtual void draw_entry(TextScreen& screen, int row, Position position) const = 0;
  // The entry's normal colours back on its row, the text unchanged.
  virtual void restore_colours(TextScreen& screen, int row, Position position) const = 0;
  // The bar's colour on the entry at the position; none on an empty list.
  virtual TextAttr bar_colour(std::optional<Position> position) const = 0;
  virtual std::string_view help_line() const = 0;
  // The key whose row a click on the bar's own row carries out: Return, unless the list's
  // Return does something a stray double click should not start.
  virtual int bar_click_key() const { return kKeyReturn; }

  // The bar's position in the list; none on an empty list.
  std::optional<Position> position() const {
    if (count() == 0) return std::nullopt;
    return Position{bar_.current()};
  }
  void draw_page() override;
  void draw_status(std::string_view notice) override;
  bool lay_out() override;
  // The bar on the position, turning the page as needed: true when the page shows other
  // entries since.
  bool show_position(Position position);

  // The bar moved by a bar key (kKeyUp, kKeyDown, kKeyLeft, kKeyRight): the row it left gets
  // its colours back, and the page is drawn again when it shows other entries.
  Outcome move_bar_by(int key);
  // The wheel: the list moves by lines (up when negative) as far as its ends, the bar staying
  // on its entry while the page shows it, else on the page's row nearest to it.
  Outcome scroll_by(int lines);
  // A click on a row of the grid: the bar goes to the entry there; on the bar's own row the
  // click asks what bar_click_key asks. Rows without an entry do nothing.
  Outcome click(int row, const RedrawScreen& redraw);
  // The entries changed order or number: the bar stays on the entry now at the position (or
  // goes to the first), on the page as it stands where that shows it, else on the row it
  // stood on.
  void keep_bar_on(Position position);

 protected:
  RunContext& run_;

 private:
  ListBar bar_;
};

// The bar keys' rows of every list.
extern const CommandRow kBarUp;
extern const CommandRow kBarDown;
extern const CommandRow kBarPageUp;
extern const CommandRow kBarPageDown;
// The mouse's rows of every list.
extern const CommandRow kListWheelUp;
extern const CommandRow kListWheelDown;
extern const CommandRow kListClick;

// The rows a page of the list has on a grid of R rows: 1 to R - 2.
int list_page_rows(const TextScreen& screen);

// After the grid changed size: the bar stays on the same entry, on the page as it stood if it
// still shows that entry, else on the page's last row.
void keep_entry_under_bar(ListBar& bar, int page_rows);
// The bar on an entry: within the page if the page shows it, else on a page that begins
// with it.
void put_bar_on(ListBar& bar, int entry, int page_rows);

}  // namespace tavrin
