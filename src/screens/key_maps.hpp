#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screens/commands.hpp"

namespace tavrin {

// One key of a screen. Letters are held in upper case, and the lower-case letter asks the
// same, unless the lower-case letter has a binding of its own.
struct KeyBinding {
  int key;  // a read_key code
  Command command;
  std::string_view what = {};  // what it does on this screen, where that says more than the
                               // command's own words
};
using KeyMap = std::span<const KeyBinding>;

KeyMap title_list_keys();
KeyMap viewer_keys();
KeyMap sig_list_keys();

// The command a key asks for on a screen, or nothing for a key that does nothing there.
std::optional<Command> command_for(KeyMap keys, int key);

// The name of a key as the help screen and the manual page give it ("Return", "Up", "R",
// "PgDn", "F1", "Ctrl+A"); every code has one.
std::string key_name(int key);

// One line of a screen's help: its keys for one command, and what the command does there.
struct HelpEntry {
  std::string keys;
  std::string_view what;
};
// The screen's keys, one entry per command in the order of the key map.
std::vector<HelpEntry> help_entries(KeyMap keys);

}  // namespace tavrin
