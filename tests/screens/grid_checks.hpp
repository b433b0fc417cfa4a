#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_screen.hpp"

namespace tavrin {

// The cell codes of one row of the grid.
std::vector<std::uint16_t> row_codes(const TextScreen& screen, int y);
// The codes that a Shift-JIS text, blanks after it to the 80th cell, gives a row.
std::vector<std::uint16_t> codes_of(std::string_view sjis);
TextAttr attr_at(const TextScreen& screen, int x, int y);

// Row y holds exactly this text, with blanks after it to the end of the row.
::testing::AssertionResult row_shows(const TextScreen& screen, int y, std::string_view sjis);
// Row y is the viewer's key-help line, whatever place in the text it shows.
::testing::AssertionResult shows_viewer_help(const TextScreen& screen, int y);
// count cells from (x, y) on have the attribute.
::testing::AssertionResult attrs_are(const TextScreen& screen, int x, int y, int count,
                                     TextAttr attr);
// The list rows (1 to R - 2) whose 80 cells all have the attribute: where a bar stands.
std::vector<int> rows_in(const TextScreen& screen, TextAttr bar);
// The list row (1 to R - 2) where the bar stands, in the colour of an article's, a mail's or a
// telegram's bar, told by column 40; -1 when none. A second bar fails the test.
int bar_row(const TextScreen& screen);

// A capture log for the screens: Shift-JIS bytes, CR LF after every line.
class LogText {
 public:
  LogText& line(std::string_view bytes);
  LogText& sig(std::string_view name);  // the SIG header line "<name>"
  // A heading line, its data line (NUM in 5 columns, the sender in 8, from column 35 the
  // title, or under the wide heading the extra column and from 43 the title) and the text.
  LogText& record(std::string_view heading, int num, std::string_view sender,
                  std::string_view title, const std::vector<std::string>& text = {});
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

inline constexpr std::string_view kNarrowHeading = "-NUM-  -R.DATE- -R.TIME- -SENDER-  -TEXT-";
inline constexpr std::string_view kWideHeading =
    "-NUM-  -R.DATE- -R.TIME- -SENDER-          -TEXT-";
inline constexpr std::string_view kMailHeading = "-NUM-  -R.DATE- -R.TIME- -SENDER-  -MAIL-";
inline constexpr std::string_view kTelegramHeading =
    "-NUM-  -R.DATE- -R.TIME- -SENDER-  -TELEGRAM-";

}  // namespace tavrin
