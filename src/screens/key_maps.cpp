#include "screens/key_maps.hpp"

#include "console/key_table.hpp"

namespace tavrin {

namespace {

// SPACE, I, the two HOME/CLR keys and the cursor keys work without being named on the
// key-help line; so do ESC and I in the viewer and / in the SIG list.
constexpr KeyBinding kTitleList[] = {
    {kKeyTab, Command::sig_list},
    {kKeyReturn, Command::view},
    {kKeyEsc, Command::leave},
    {kKeySpace, Command::header_box},
    {'B', Command::bmail},
    {'D', Command::download},
    {'E', Command::new_message},
    {'I', Command::ish},
    {'M', Command::mail},
    {'R', Command::response},
    {kKeyHomeClr, Command::user_command_1},
    {kKeyShiftHomeClr, Command::user_command_2},
    {kKeyUp, Command::line_up},
    {kKeyDown, Command::line_down},
    {kKeyLeft, Command::page_up},
    {kKeyRight, Command::page_down},
};

constexpr KeyBinding kViewer[] = {
    {kKeyReturn, Command::leave}, {kKeyEsc, Command::leave},
    {'R', Command::response},     {'M', Command::mail},
    {'D', Command::download},     {'I', Command::ish},
    {kKeyUp, Command::line_up},   {kKeyDown, Command::line_down},
    {kKeyLeft, Command::page_up}, {kKeyRight, Command::page_down},
};

constexpr KeyBinding kSigList[] = {
    {kKeyTab, Command::leave},        {kKeyEsc, Command::leave},
    {kKeyReturn, Command::new_topic}, {'E', Command::new_topic},
    {'U', Command::upload},           {'/', Command::copy_sig_list},
    {kKeyUp, Command::line_up},       {kKeyDown, Command::line_down},
    {kKeyLeft, Command::page_up},     {kKeyRight, Command::page_down},
};

}  // namespace

KeyMap title_list_keys() {
  return kTitleList;
}
KeyMap viewer_keys() {
  return kViewer;
}
KeyMap sig_list_keys() {
  return kSigList;
}

std::optional<Command> command_for(KeyMap keys, int key) {
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  for (const KeyBinding& binding : keys) {
    if (binding.key == key) return binding.command;
  }
  return std::nullopt;
}

}  // namespace tavrin
