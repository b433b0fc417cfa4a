/*
 * Cleans log text for the request files, with blanks for control bytes in running text and nothing
 * in their place in single words.
 */
#include "requests/host_text.hpp"

#include <algorithm>

#include "text/sjis.hpp"

namespace tavrin {

namespace {

bool is_control(char c) {
  // Where char is signed, Shift-JIS bytes from 0x80 up would be negative and pass for control
  // bytes.
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F;
}

}  // namespace

std::string host_text(std::string_view text) {
  std::string out(whole_characters(text));
  std::replace_if(out.begin(), out.end(), is_control, ' ');
  return out;
}

std::string host_word(std::string_view text) {
  std::string out(whole_characters(text));
  std::erase_if(out, is_control);
  return out;
}

}  // namespace tavrin
