#include "text/fields.hpp"

namespace tavrin {

std::string field_left(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.append(width - out.size(), ' ');
  return out;
}

std::string field_right(std::string_view text, std::size_t width) {
  std::string_view cut = text.substr(0, width);
  std::string out(width - cut.size(), ' ');
  out += cut;
  return out;
}

}  // namespace tavrin
