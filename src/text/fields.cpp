/*
 * Cuts text on a character boundary to at most width bytes, so that the blank count, width minus
 * size, cannot wrap below zero.
 */
#include "text/fields.hpp"

#include "text/sjis.hpp"

namespace tavrin {

std::string field_left(std::string_view text, std::size_t width) {
  // cut_sjis keeps a lone lead byte at the text's end; whole_characters drops it.
  std::string out(whole_characters(cut_sjis(text, width)));
  out.append(width - out.size(), ' ');
  return out;
}

std::string field_right(std::string_view text, std::size_t width) {
  const std::string_view cut = whole_characters(cut_sjis(text, width));
  std::string out(width - cut.size(), ' ');
  out += cut;
  return out;
}

}  // namespace tavrin
