#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "index/record_number.hpp"
#include "screens/run_context.hpp"

namespace tavrin {

class Screen;

// Draws the whole of the screen that is up (banner, page, key-help line, bar) for the grid's
// size now: what a box drawn over a screen asks for when the terminal changes size under it.
using RedrawScreen = std::function<void()>;

// A text of the help in both of the program's languages; the Japanese one in Shift-JIS.
struct HelpText {
  std::string_view english;
  std::string_view japanese;
};

// The text in the language of the run's messages, as the locale's (the help's too).
inline std::string_view in_language(const HelpText& text, bool japanese) {
  return japanese ? text.japanese : text.english;
}

// The selections a row accepts, one or more of them: the record under the bar or shown, the
// records of its thread, or the records tagged.
enum class Selects : std::uint8_t { record = 1, thread = 2, tagged = 4 };
constexpr Selects operator|(Selects a, Selects b) {
  return static_cast<Selects>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool accepts(Selects accepted, Selects one) {
  return (static_cast<std::uint8_t>(accepted) & static_cast<std::uint8_t>(one)) != 0;
}

// The kinds of record a row acts on. A record of another kind is left out of its selection,
// and a row whose selection is left without a record does nothing at all.
enum class RecordKinds : std::uint8_t {
  every,
  not_telegrams,
  sig_articles,  // neither a mail nor a telegram
};

// What a command acts on: the widest selection the row accepts of those the screen has, the
// tagged records while any is tagged, else the record under the bar or shown, else its
// thread; of the kinds the row acts on.
struct Selection {
  Selects kind = Selects::record;
  // The record under the bar or shown; none on an empty list, or on a screen of other entries
  // (the SIG list), whose rows read their own state.
  std::optional<RecordNumber> record;
  // The records acted on, in the order the screen shows them: the record alone, its thread,
  // or the records tagged.
  std::vector<RecordNumber> records;
};

// What a command's handler is given: the run, the screen it was asked on (whose own commands
// reach its state through state_of), the records they act on, and the redraw of the screen
// for a box drawn over it.
struct CommandContext {
  RunContext& run;
  Screen& screen;
  const Selection& selection;
  const RedrawScreen& redraw;
  int key = 0;  // the key that asked for it: a click tells its row

  template <class State>
  State& state_of() const {
    return dynamic_cast<State&>(screen);
  }
};

// What came of a command.
struct Outcome {
  bool acted = false;                     // something ran: the row's redraw applies
  bool leave = false;                     // back to the screen before
  bool redraw = false;                    // the page is drawn again, whatever the row says
  std::optional<RecordNumber> show = {};  // the record to show next (the viewer's last)
  std::string notice = {};                // stands on the key-help line until the next key
};

enum class Redraw : std::uint8_t {
  nothing,  // the command put back what it covered, or drew what changed itself
  page,     // the page is drawn again after it
};

// What becomes of the keys typed while a command ran, or before it was read.
enum class TypeAhead : std::uint8_t {
  thrown_away,
  kept,  // acted on in order, the screen drawn once no key is waiting
};

// One command: everything about it in one row. A screen's key map names rows; the help
// screen, the manual page and the dispatch read them.
struct CommandRow {
  std::string_view name;  // for the manual and the tests
  HelpText help;
  RecordKinds kinds;  // the records it acts on
  Redraw after;       // when it acted
  Outcome (*handler)(const CommandContext& context);
  // A key that only moves over what is shown (the bar, the text, the record stepped to)
  // leaves the keys typed after it to be acted on in order, and the screen is drawn once
  // none is waiting; after any other the keys typed ahead are thrown away, so that a key
  // held down or pressed twice never writes a request twice or answers a question unseen.
  TypeAhead type_ahead = TypeAhead::thrown_away;
  Selects selects = Selects::record;
};

// One key of a screen. Letters are held in upper case, and the lower-case letter asks the
// same, unless the lower-case letter has a binding of its own; kKeyClick stands for a click on
// any row.
struct KeyBinding {
  int key;  // a read_key code
  const CommandRow& row;
  HelpText what = {};  // what it does on this screen, where that says more than the row
};
using KeyMap = std::span<const KeyBinding>;

// The row a key asks for on a screen, or nothing for a key that does nothing there.
const CommandRow* command_for(KeyMap keys, int key);

// The name of a key as the help screen and the manual page give it ("Return", "Up", "R",
// "PgDn", "F1", "Ctrl-L", "Wheel up", "Click"); every code has one.
std::string key_name(int key);

// One line of a screen's help: its keys for one command, and what the command does there.
struct HelpEntry {
  std::string keys;
  HelpText what;
};
// The screen's keys, one entry per row in the order of the key map.
std::vector<HelpEntry> help_entries(KeyMap keys);

}  // namespace tavrin
