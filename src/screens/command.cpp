/*
 * Looks keys up in a screen's key map, both to find the row a key press asks for and to build the
 * lines of its help. Rows are known by address, so bindings count as the same command only when
 * they refer to the same row object.
 */
#include "screens/command.hpp"

#include "console/keys.hpp"

namespace tavrin {

const CommandRow* command_for(KeyMap keys, int key) {
  for (const KeyBinding& binding : keys) {
    if (binding.key == key) return &binding.row;
  }
  // Reached only when no binding holds the exact code, so a map can give 'n' and 'N' different
  // rows; otherwise 'r' (0x72) finds 'R' (0x52).
  if (key >= 'a' && key <= 'z') {
    const int upper = key - ('a' - 'A');
    for (const KeyBinding& binding : keys) {
      if (binding.key == upper) return &binding.row;
    }
  }
  return nullptr;
}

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
    name = "Ctrl-";
    // Code 0x0C gives 'A' + 12 - 1, which is 'L', so the name is Ctrl-L.
    name += static_cast<char>('A' + key - 1);
    return name;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  name = "0x";
  for (int shift = key > 0xFF ? 8 : 4; shift >= 0; shift -= 4)
    name += kHex[(key >> shift) & 0xF];
  return name;
}

std::vector<HelpEntry> help_entries(KeyMap keys) {
  std::vector<HelpEntry> entries;
  std::vector<const CommandRow*> listed;
  for (const KeyBinding& binding : keys) {
    // Only the English text decides: a binding without one takes both languages from its row.
    const HelpText what = binding.what.english.empty() ? binding.row.help : binding.what;
    bool joined = false;
    for (std::size_t i = 0; i < listed.size() && !joined; ++i) {
      // Entry i was made from listed[i], as both vectors grow together; a key joins only if row
      // and English text both match.
      if (listed[i] == &binding.row && entries[i].what.english == what.english) {
        entries[i].keys += ", ";
        entries[i].keys += key_name(binding.key);
        joined = true;
      }
    }
    if (joined) continue;
    listed.push_back(&binding.row);
    entries.push_back({key_name(binding.key), what});
  }
  return entries;
}

}  // namespace tavrin
