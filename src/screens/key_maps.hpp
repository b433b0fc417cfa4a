#pragma once

#include <optional>
#include <span>

#include "screens/commands.hpp"

namespace tavrin {

// One key of a screen. Letters are held in upper case; the lower-case letter asks the same.
struct KeyBinding {
  int key;  // a read_key code
  Command command;
};
using KeyMap = std::span<const KeyBinding>;

KeyMap title_list_keys();
KeyMap viewer_keys();
KeyMap sig_list_keys();

// The command a key asks for on a screen, or nothing for a key that does nothing there.
std::optional<Command> command_for(KeyMap keys, int key);

}  // namespace tavrin
