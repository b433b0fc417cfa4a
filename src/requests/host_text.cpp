#include "requests/host_text.hpp"

#include "text/sjis.hpp"

namespace tavrin {

std::string host_text(std::string_view text) {
  std::string out(whole_characters(text));
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\t') || b == 0x7F) c = ' ';
  }
  return out;
}

}  // namespace tavrin
