#pragma once

#include <string>
#include <string_view>

#include "index/record_view.hpp"
#include "screens/command.hpp"
#include "screens/run_context.hpp"
#include "text/text_match.hpp"

namespace tavrin {

// What a screen gives the one loop that every screen runs in (the lists and the viewer): its
// keys, its records, its drawing, its layout for a new size and, where it has one, its search.
// The loop reads the keys, lays the screen out again and draws it whole after a size change,
// carries out the rows the keys name, draws the page again after them, shows a command's
// notice until the next key and flushes the keyboard after every key but those that only
// move, whose screen goes out once no key is waiting.
class Screen {
 public:
  virtual ~Screen() = default;

  virtual KeyMap keys() const = 0;
  // Whether a key of the map does anything in this run: the help leaves out those that do
  // not (the read marks' keys with the marks off).
  virtual bool key_works(int /*key*/) const { return true; }
  // The record commands act on: the one under the bar, or the one shown; none on an empty
  // list, or on a screen of other entries.
  virtual std::optional<RecordNumber> record() const { return std::nullopt; }
  // The records the screen shows, in its order; none on a screen of other entries.
  virtual const RecordView* view() const { return nullptr; }
  // The log the banner names while the screen is up: the one that holds its entry; -1 for a
  // screen that leaves the banner as it is.
  virtual int entry_log() const { return -1; }

  // The rows between the banner and the key-help line.
  virtual void draw_page() = 0;
  // How many columns of the grid the page and its bar take: the old screen's 80, the cells
  // past them blank; the title list takes the whole width of a wider terminal.
  virtual int page_columns() const { return kColumns; }
  // The key-help line (or the notice in its place), and what else stands beside the page:
  // the bar, the viewer's title row. Drawn before every key.
  virtual void draw_status(std::string_view notice) = 0;
  // The grid has a new size (or a screen opened from this one met one): the screen's state is
  // fitted to it before it is drawn. True when the page shows other entries since.
  virtual bool lay_out() { return false; }
  // After a command that names a record to show (the record the viewer showed last, the one a
  // search found). True when the page shows other entries since.
  virtual bool show(RecordNumber) { return false; }

  // The logs were read again since the screen arranged its records `since` readings in
  // (RunContext::record_moves): the screen takes the records as they stand now, its entry kept
  // where the logs still hold it, and is drawn whole after. False for a screen that cannot
  // (the viewer's order, the SIG list's entries are gone): the loop leaves it, and the notice
  // goes to the screen under it.
  virtual bool follow_rereading(std::size_t) { return false; }

  // The help's colours: its rows take the page's text colour, its footer the key-help line's.
  virtual TextAttr text_colour() const = 0;
  virtual TextAttr help_colour() const = 0;

  // The next place that holds run.search_text (fresh: a text just asked for); the screen shows
  // it. Screens without a search bind no search key.
  virtual Outcome find(SearchDirection, bool) { return {}; }
};

// The lines the mouse wheel moves a list or a text by.
inline constexpr int kWheelLines = 3;

// Runs the screen until a command leaves it; a notice stands on the key-help line until the
// first key.
void run_screen(Screen& screen, RunContext& run, std::string notice = {});

// A row that a key asked for on the screen: its handler on the selection the row accepts, of
// the kinds of record it acts on (nothing happens when none is left). The page is to be drawn
// again when the row acted and draws it after it.
Outcome carry_out(const CommandRow& row, RunContext& run, Screen& screen, int key,
                  const RedrawScreen& redraw);

// What the row acts on, on the screen as it stands.
Selection selection_for(const CommandRow& row, const RecordList& list, const Screen& screen);

}  // namespace tavrin
