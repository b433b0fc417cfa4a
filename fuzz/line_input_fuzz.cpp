// Keys of every kind into a field: edit_field alone (a shell's line-editing keys, a selected
// text), line_input through the headless console with a field anywhere on the screen, and the
// file-name prompt with size changes and an earlier entry to recall. The text never grows past
// its field and the screen changes nowhere else.
#include <algorithm>
#include <vector>

#include "console/headless_console.hpp"
#include "console/line_input.hpp"
#include "fuzz_support.hpp"
#include "screens/prompts.hpp"

namespace tavrin::fuzz {
namespace {

constexpr std::uint16_t kCanaryCode = 0xCAFE;

// Byte 0xFF and the byte after it are a key's code, 0x100 + the byte; any other byte is a key.
std::vector<int> keys_of(InputReader& in, std::size_t most) {
  std::vector<int> keys;
  while (!in.empty() && keys.size() < most) {
    const std::uint8_t b = in.byte();
    keys.push_back(b == 0xFF && !in.empty() ? 0x100 + in.byte() : b);
  }
  return keys;
}

// A blank went in only where the text had fewer before.
bool after_has_no_new_blank(const std::string& before, const std::string& after) {
  return std::count(after.begin(), after.end(), ' ') <=
         std::count(before.begin(), before.end(), ' ');
}

bool typed_byte(const FieldEdit& field, int key) {
  return (key >= 0x21 && key <= 0xFF) || (key == 0x20 && field.blanks);
}

void fuzz_edit_field(InputReader& in) {
  FieldEdit field;
  const std::uint8_t flags = in.byte();
  field.blanks = (flags & 1) != 0;
  field.capacity = in.byte() % 80;
  field.text = std::string(in.bytes(in.byte() % (field.capacity + 1)));
  field.p = in.byte() % (field.text.size() + 1);
  field.selected = (flags & 2) != 0;
  while (!in.empty()) {
    // A byte is a key; 0xFF and a byte a key's code, 0x100 + the byte; 0xFE and two bytes
    // any int.
    int key = in.byte();
    if (key == 0xFF) key = 0x100 + in.byte();
    if (key == 0xFE) key = static_cast<std::int16_t>(in.word());
    // A selected text goes at the first byte typed; then the key acts on an empty text.
    std::string before = field.text;
    std::size_t p = field.p;
    if (field.selected && typed_byte(field, key)) {
      before.clear();
      p = 0;
    }
    const FieldResult result = edit_field(field, key);
    check(!field.selected, "a selection outlived a key");
    check((result == FieldResult::accepted) == (key == kKeyReturn), "RETURN and accepting");
    check((result == FieldResult::cancelled) == (key == kKeyEsc), "ESC and cancelling");
    check(field.blanks || after_has_no_new_blank(before, field.text), "a blank in a file name");
    check(field.text.size() <= field.capacity, "the text beyond the field's room");
    check(field.p <= field.text.size(), "the insertion point beyond the text");
    const std::string& after = field.text;
    switch (key) {
      case 0x15:  // Ctrl-U: the text before the point
        check(field.p == 0 && after == before.substr(p), "Ctrl-U took other than the start");
        continue;
      case 0x0B:  // Ctrl-K: the text from the point
        check(field.p == p && after == before.substr(0, p), "Ctrl-K took other than the end");
        continue;
      case 0x17:  // Ctrl-W: a stretch just before the point
        check(field.p <= p && after == before.substr(0, field.p) + before.substr(p),
              "Ctrl-W took other than what stood before the point");
        continue;
      case kKeyHomeClr:
      case 0x01:
        check(field.p == 0 && after == before, "Home moved other than to the start");
        continue;
      case kKeyHelp:
      case 0x05:
        check(field.p == after.size() && after == before, "End moved other than to the end");
        continue;
      default:
        break;
    }
    // The text changes only at the insertion point: what stood before the smaller of the
    // two points and after the old one (or after what DEL took) stays.
    const std::size_t kept = std::min(p, field.p);
    check(after.compare(0, kept, before, 0, kept) == 0, "the text before the point changed");
    if (after.size() > before.size()) {
      check(after.size() == before.size() + 1 && field.p == p + 1, "more than one byte typed");
      check(after.compare(field.p, std::string::npos, before, p) == 0, "typing lost the rest");
    } else if (after.size() < before.size()) {
      check(before.size() - after.size() <= 2, "more than one character removed");
      const std::size_t rest = field.p == p ? p + before.size() - after.size() : p;
      check(after.compare(field.p, std::string::npos, before, rest) == 0, "a removal lost more");
    } else {
      check(after == before, "the text changed without growing or shrinking");
      const std::size_t step = field.p > p ? field.p - p : p - field.p;
      check(step <= 2, "the point moved over more than one character");
    }
  }
}

void fuzz_line_input(InputReader& in) {
  const int rows = 1 + in.byte() % 40;
  const int x = in.byte() % kColumns;
  const int y = in.byte() % rows;
  const int w = in.byte() % (kColumns + 2);
  // A field that takes more than it shows scrolls; one that takes blanks, as the search's.
  const std::uint8_t rule = in.byte();
  const FieldRules rules{(rule & 1) != 0 ? std::size_t{rule} % 120 : 0, (rule & 2) != 0};
  // A row more than the screen says, to see that nothing is written past the grid.
  TextScreen screen(rows + 1);
  screen.rows = static_cast<std::uint8_t>(rows);
  for (std::size_t i = 0; i < screen.codes.size(); ++i)
    screen.codes[i] = i >= static_cast<std::size_t>(screen.cell_count())
                          ? kCanaryCode
                          : static_cast<std::uint16_t>(0x21 + i % 90);
  const TextScreen before = screen;
  HeadlessConsole console(rows);
  const std::vector<int> keys = keys_of(in, 512);
  for (int key : keys)
    console.type_key(key);

  std::string text = "untouched";
  bool accepted = false;
  bool ended = false;
  bool ends = false;
  bool ends_accepted = false;
  for (int key : keys) {
    if (key == kKeyReturn || key == kKeyEsc) {
      ends = true;
      ends_accepted = key == kKeyReturn;
      break;
    }
  }
  try {
    accepted = line_input(screen, console, x, y, w, text, {}, {}, rules);
    ended = true;
  } catch (const RunInterrupted&) {
    // the keys ran out before RETURN or ESC
  }
  const std::size_t room = w > 0 ? static_cast<std::size_t>(w - 1) : 0;
  check(ended == ends, "line_input ended other than at the first RETURN or ESC");
  if (ended) {
    check(accepted == ends_accepted, "RETURN and ESC mixed up");
    check(text.size() <= std::max(room, rules.capacity), "a text longer than the field takes");
    check(!screen.cursor_shown, "the cursor left on");
  }
  const long first = 80L * y + x;
  const long end = first + static_cast<long>(room);
  const auto unchanged_outside = [&](const TextScreen& shown) {
    check(shown.codes.size() == before.codes.size(), "the grid changed its size");
    for (long c = 0; c < static_cast<long>(before.codes.size()); ++c) {
      if (c >= first && c < end && c < shown.cell_count()) continue;
      const auto i = static_cast<std::size_t>(c);
      check(shown.codes[i] == before.codes[i] && shown.attrs[i] == before.attrs[i],
            "the field wrote outside its cells");
    }
  };
  unchanged_outside(screen);
  for (const TextScreen& frame : console.frame_history())
    unchanged_outside(frame);
}

void fuzz_ask_file_name(InputReader& in) {
  const int rows = 8 + in.byte() % 40;
  TextScreen screen(rows);
  for (std::size_t i = 0; i < screen.codes.size(); ++i)
    screen.codes[i] = static_cast<std::uint16_t>(0x21 + i % 90);
  const TextScreen before = screen;
  HeadlessConsole console(rows);
  bool resized = false;
  while (!in.empty()) {
    const std::uint8_t b = in.byte();
    if (b == 0xFE) {
      // A size change, to a terminal that may be too small for a while.
      console.type_resize(1 + in.byte() % 60, 80);
      resized = true;
    } else {
      console.type_key(b == 0xFF ? 0x100 + in.byte() : b);
    }
  }
  // Earlier entries for Up and Down, longer than the field takes among them.
  PromptHistory history("");
  history.add(kFileNamePrompt, "earlier.lzh");
  history.add(kFileNamePrompt, std::string(120, 'x'));
  try {
    const std::optional<std::string> name = ask_file_name(
        screen, console, [] {}, &history);
    if (name) {
      check(name->size() <= 49, "a file name longer than the prompt's field");
      check(!name->starts_with("*ESC*"), "a name the old program took for ESC");
    }
    check(!screen.cursor_shown, "the cursor left on");
    check(screen.codes.size() == static_cast<std::size_t>(screen.cell_count()), "grid and rows");
    if (!resized) {
      check(screen.codes == before.codes && screen.attrs == before.attrs,
            "the prompt did not give back what it covered");
    }
  } catch (const RunInterrupted&) {
    // the keys ran out
  }
}

}  // namespace
}  // namespace tavrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin::fuzz;
  InputReader in(bytes_of(data, size));
  switch (in.byte() % 3) {
    case 0:
      fuzz_edit_field(in);
      break;
    case 1:
      fuzz_line_input(in);
      break;
    default:
      fuzz_ask_file_name(in);
      break;
  }
  return 0;
}
