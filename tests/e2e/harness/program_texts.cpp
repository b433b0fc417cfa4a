/*
 * Formats the expected title row, padding and cutting fields so that plain ASCII fills exactly 80
 * cells.
 */
#include "harness/program_texts.hpp"

#include <cstdio>

namespace tavrin::e2e::texts {

std::string title_line(std::string_view sig, std::string_view num, std::string_view date,
                       std::string_view time, std::string_view handle, std::string_view title) {
  // Drops the date's first three characters: "91-04-12" becomes "04-12", and a date of three or
  // fewer becomes blanks.
  const std::string s(sig), n(num), d(date.size() > 3 ? date.substr(3) : ""), t(time), h(handle),
      ti(title);
  char line[128];
  std::snprintf(line, sizeof line, "%-10.10s }%5.5s %5.5s.%2.2sh %-8.8s %-42.42s ", s.c_str(),
                n.c_str(), d.c_str(), t.c_str(), h.c_str(), ti.c_str());
  return line;
}

}  // namespace tavrin::e2e::texts
