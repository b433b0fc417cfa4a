/*
 * Binds the keys of the title list, the viewer and the SIG list to commands, and reads those maps
 * for two purposes: turning a key press into a command and listing the keys for help. The order of
 * the bindings is the order of the help lines, and a lookup takes the first binding that matches.
 * A binding's own text replaces the command's general one, and it also decides which keys share a
 * help line.
 */
#include "screens/key_maps.hpp"

#include "console/key_table.hpp"

namespace tavrin {

namespace {

// SPACE, I, the two HOME/CLR keys and the cursor keys work without being named on the
// key-help line; so do ESC and I in the viewer and / in the SIG list.
constexpr KeyBinding kTitleList[] = {
    {kKeyTab, Command::sig_list},
    {kKeyReturn, Command::view},
    {kKeyEsc, Command::leave, "leave TAVRIN"},
    {kKeySpace, Command::header_box},
    {'B', Command::bmail},
    {'D', Command::download},
    {'E', Command::new_message},
    {'I', Command::ish},
    {'M', Command::mail},
    {'R', Command::response},
    {kKeyHomeClr, Command::user_command_1},
    {kKeyShiftHomeClr, Command::user_command_2},
    {kKeyUp, Command::line_up, "the bar up; at the top of the page the list scrolls"},
    {kKeyDown, Command::line_down, "the bar down; at the foot of the page the list scrolls"},
    {kKeyLeft, Command::page_up, "the page before"},
    {kKeyRight, Command::page_down, "the page after"},
    {'/', Command::search, "search the records' names, titles and texts"},
    {'n', Command::search_next},
    {'N', Command::search_previous},
    {'?', Command::help},
};

// Return and Esc have the same command and the same text, so help shows them as one line, "Return,
// Esc". Giving one of them other words would split that line in two.
constexpr KeyBinding kViewer[] = {
    {kKeyReturn, Command::leave, "back to the title list"},
    {kKeyEsc, Command::leave, "back to the title list"},
    {'R', Command::response},
    {'M', Command::mail},
    {'D', Command::download},
    {'I', Command::ish},
    {kKeyUp, Command::line_up, "scroll up one line"},
    {kKeyDown, Command::line_down, "scroll down one line"},
    {kKeyLeft, Command::page_up, "the page before; on the first page, the record before"},
    {kKeyRight, Command::page_down, "the page after; on the last page, the record after"},
    {'/', Command::search, "search this text and the records after it"},
    {'n', Command::search_next},
    {'N', Command::search_previous},
    {'?', Command::help},
};

// '/' copies the SIG list here, while in the other two maps it searches. Return and 'E' carry no
// text of their own, so they share one help line with the command's general words.
constexpr KeyBinding kSigList[] = {
    {kKeyTab, Command::leave, "back to the title list"},
    {kKeyEsc, Command::leave, "back to the title list"},
    {kKeyReturn, Command::new_topic},
    {'E', Command::new_topic},
    {'U', Command::upload},
    {'/', Command::copy_sig_list},
    {kKeyUp, Command::line_up, "the bar up; at the top of the page the list scrolls"},
    {kKeyDown, Command::line_down, "the bar down; at the foot of the page the list scrolls"},
    {kKeyLeft, Command::page_up, "the page before"},
    {kKeyRight, Command::page_down, "the page after"},
    {'?', Command::help},
};

}  // namespace

// The span returned here, like those of the two functions below, views a static array: nothing is
// copied, and it stays valid for the whole run.
KeyMap title_list_keys() {
  return kTitleList;
}
KeyMap viewer_keys() {
  return kViewer;
}
KeyMap sig_list_keys() {
  return kSigList;
}

// The first pass wants the exact code. This keeps 'n' (search forward) apart from 'N' (search
// backward) in the maps that bind both.
std::optional<Command> command_for(KeyMap keys, int key) {
  for (const KeyBinding& binding : keys) {
    if (binding.key == key) return binding.command;
  }
  // An unbound lower-case letter is tried again as upper case: 'd' (100) less 32 is 'D' (68). The
  // reverse is not done, so a binding held only in lower case does not answer to the capital.
  if (key >= 'a' && key <= 'z') {
    const int upper = key - ('a' - 'A');
    for (const KeyBinding& binding : keys) {
      if (binding.key == upper) return binding.command;
    }
  }
  return std::nullopt;
}

// Keys with a name of their own are settled first; what is left is tried as a function key, a
// printable character and a control code, with hexadecimal as the last resort.
std::string key_name(int key) {
  switch (key) {
    case kKeyReturn:
      return "Return";
    case kKeyEsc:
      return "Esc";
    case kKeyTab:
      return "Tab";
    case kKeySpace:
      return "Space";
    case kKeyBs:
      return "Backspace";
    case kKeyUp:
      return "Up";
    case kKeyDown:
      return "Down";
    case kKeyLeft:
      return "Left";
    case kKeyRight:
      return "Right";
    case kKeyHomeClr:
      return "Home";
    case kKeyShiftHomeClr:
      return "Shift+Home";
    case kKeyRollUp:
      return "PgDn";
    case kKeyRollDown:
      return "PgUp";
    case kKeyHelp:
      return "End";
    case kKeyIns:
      return "Insert";
    case kKeyDel:
      return "Delete";
    default:
      break;
  }
  std::string name;
  if (key >= kKeyF1 && key < kKeyF1 + 10) {
    name = "F";
    // The code kKeyF1 + 4 gives 4 + 1, so the name is F5.
    name += std::to_string(key - kKeyF1 + 1);
    return name;
  }
  if (key >= kKeyShiftF1 && key <= kKeyShiftF10) {
    name = "Shift+F";
    name += std::to_string(key - kKeyShiftF1 + 1);
    return name;
  }
  if (key >= 0x21 && key < 0x7F) return std::string(1, static_cast<char>(key));
  if (key >= 0x01 && key <= 0x1A) {
    name = "Ctrl+";
    // Code 3 gives 'A' + 3 - 1, which is 'C', so the name is Ctrl+C.
    name += static_cast<char>('A' + key - 1);
    return name;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  name = "0x";
  // Codes up to 0xFF get two digits, so 0x80 is written "0x80"; larger ones start at shift 8 and
  // get three.
  for (int shift = key > 0xFF ? 8 : 4; shift >= 0; shift -= 4)
    name += kHex[(key >> shift) & 0xF];
  return name;
}

std::vector<HelpEntry> help_entries(KeyMap keys) {
  std::vector<HelpEntry> entries;
  std::vector<Command> listed;
  for (const KeyBinding& binding : keys) {
    const std::string_view what =
        binding.what.empty() ? command_info(binding.command).what : binding.what;
    bool joined = false;
    for (std::size_t i = 0; i < listed.size() && !joined; ++i) {
      // The vectors grow in step, so index i means the same line in both. Earlier lines are all
      // searched, so keys need not be neighbours in the map to be joined; the line stays where its
      // first key stood.
      if (listed[i] == binding.command && entries[i].what == what) {
        entries[i].keys += ", ";
        entries[i].keys += key_name(binding.key);
        joined = true;
      }
    }
    if (joined) continue;
    listed.push_back(binding.command);
    // The key names are owned by the entry, but the text is only a view of the binding's or the
    // command table's words, which must outlive it.
    entries.push_back({std::string(key_name(binding.key)), what});
  }
  return entries;
}

}  // namespace tavrin
