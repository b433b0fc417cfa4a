#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrin::e2e {

inline constexpr std::string_view kNarrowHeader = "-NUM-  -R.DATE- -R.TIME- -SENDER-  -TEXT-";
inline constexpr std::string_view kMailHeader = "-NUM-  -R.DATE- -R.TIME- -SENDER-  -MAIL-";
inline constexpr std::string_view kTelegramHeader = "-NUM-  -R.DATE- -R.TIME- -SENDER-  -TELEGRAM-";

// A capture log as the terminal program recorded it: Shift-JIS bytes, CR LF.
class LogBuilder {
 public:
  LogBuilder& line(std::string_view bytes);
  LogBuilder& sig(std::string_view name);  // the SIG header line "<name>"
  // A heading line and its data line: NUM right-aligned in 5 columns, the sender in 8, the
  // title from column 35; then the lines of text.
  LogBuilder& record(std::string_view heading, int num, std::string_view date,
                     std::string_view time, std::string_view sender, std::string_view title,
                     const std::vector<std::string>& text = {});
  std::string bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace tavrin::e2e
