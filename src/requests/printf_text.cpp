/*
 * Formats in two passes, the first only measuring; an empty result or a failed measurement gives
 * an empty string.
 */
#include "requests/printf_text.hpp"

#include <cstdarg>
#include <cstdio>

namespace tavrin {

std::string printf_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The first pass uses up args, so the second needs its own copy.
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (size > 0) {
    text.resize(static_cast<std::size_t>(size) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<std::size_t>(size));
  }
  va_end(again);
  return text;
}

}  // namespace tavrin
