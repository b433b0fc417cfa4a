/*
 * Gathers a log in call order in one byte string; sig and record write through line, which adds
 * the CR LF.
 */
#include "harness/log_builder.hpp"

#include <cstdio>

namespace tavrin::e2e {

LogBuilder& LogBuilder::line(std::string_view bytes) {
  bytes_.append(bytes);
  bytes_ += "\r\n";
  return *this;
}

LogBuilder& LogBuilder::sig(std::string_view name) {
  return line("\";" + std::string(name) + "\"");
}

LogBuilder& LogBuilder::record(std::string_view heading, int num, std::string_view date,
                               std::string_view time, std::string_view sender,
                               std::string_view title, const std::vector<std::string>& text) {
  const std::string d(date), t(time), s(sender);
  char fields[64];
  // The widths 5+2+8+1+8+1+8+2 put the title at column 35; longer dates, times and senders are cut
  // to 8 bytes.
  std::snprintf(fields, sizeof fields, "%5d  %-8.8s %-8.8s %-8.8s  ", num, d.c_str(), t.c_str(),
                s.c_str());
  line(heading);
  line(std::string(fields) + std::string(title));
  for (const std::string& text_line : text)
    line(text_line);
  return *this;
}

}  // namespace tavrin::e2e
