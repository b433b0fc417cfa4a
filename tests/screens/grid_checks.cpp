/*
 * Test helpers that read a drawn grid back and compare it with expected text or attributes, and a
 * builder for capture-log bytes. Wanted text is itself drawn on a scratch grid, so both sides of a
 * comparison are cell codes. The checks that return an AssertionResult carry their own failure
 * message, while bar_row reports a second bar as a test failure directly.
 */
#include "screens/grid_checks.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace tavrin {

namespace {

// A row as text for failure messages: ASCII as it is, other codes in hex.
std::string describe_row(const std::vector<std::uint16_t>& codes) {
  std::ostringstream out;
  for (std::uint16_t code : codes) {
    if (code >= 0x20 && code < 0x7F) {
      out << static_cast<char>(code);
    } else {
      // A 16-bit code has at most four hex digits, so 0x82A0 becomes <82A0>: six characters and
      // the terminator, well inside the buffer.
      char hex[12];
      std::snprintf(hex, sizeof hex, "<%04X>", static_cast<unsigned>(code));
      out << hex;
    }
  }
  return out.str();
}

}  // namespace

std::vector<std::uint16_t> row_codes(const TextScreen& screen, int y) {
  // There is no range check here: y must lie on the grid, which row_shows tests before it calls
  // this.
  const auto first = screen.codes.begin() + screen.columns * y;
  return {first, first + kColumns};
}

std::vector<std::uint16_t> codes_of(std::string_view sjis) {
  TextScreen scratch(2);
  put_text(scratch, sjis, 4);
  return row_codes(scratch, 0);
}

TextAttr attr_at(const TextScreen& screen, int x, int y) {
  return screen.attrs[static_cast<std::size_t>(screen.columns * y + x)];
}

::testing::AssertionResult row_shows(const TextScreen& screen, int y, std::string_view sjis) {
  if (y < 0 || y >= screen.rows) {
    return ::testing::AssertionFailure() << "row " << y << " is off a grid of " << +screen.rows;
  }
  const std::vector<std::uint16_t> have = row_codes(screen, y);
  const std::vector<std::uint16_t> want = codes_of(sjis);
  if (have == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << y << "\n  holds [" << describe_row(have)
                                       << "]\n  wanted [" << describe_row(want) << "]";
}

::testing::AssertionResult attrs_are(const TextScreen& screen, int x, int y, int count,
                                     TextAttr attr) {
  // A count of zero or less compares nothing and succeeds.
  for (int i = 0; i < count; ++i) {
    const TextAttr have = attr_at(screen, x + i, y);
    if (have != attr) {
      // Row and column go out before std::hex, which stays in force for the rest of the message,
      // so they print in decimal.
      return ::testing::AssertionFailure()
             << "row " << y << " column " << x + i << " has attribute 0x" << std::hex << +have
             << ", wanted 0x" << +attr;
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<int> rows_in(const TextScreen& screen, TextAttr bar) {
  std::vector<int> rows;
  for (int y = 1; y <= screen.rows - 2; ++y) {
    if (attrs_are(screen, 0, y, kColumns, bar)) rows.push_back(y);
  }
  return rows;
}

int bar_row(const TextScreen& screen) {
  int found = -1;
  for (int y = 1; y <= screen.rows - 2; ++y) {
    const TextAttr a = attr_at(screen, 40, y);
    if (a == 0x85 || a == 0x65 || a == 0xA5) {
      // EXPECT_EQ does not stop the scan: with bars on rows 3 and 5 the test fails and 5 is
      // returned.
      EXPECT_EQ(found, -1) << "two bars";
      found = y;
    }
  }
  return found;
}

LogText& LogText::line(std::string_view bytes) {
  bytes_.append(bytes);
  bytes_ += "\r\n";
  return *this;
}

LogText& LogText::sig(std::string_view name) {
  return line("\";" + std::string(name) + "\"");
}

LogText& LogText::record(std::string_view heading, int num, std::string_view sender,
                         std::string_view title, const std::vector<std::string>& text) {
  char fields[40];
  const std::string s(sender);
  // The fields add up to 5+2+8+1+8+1+8+2 = 35 characters, which puts the title at column 35. A
  // number of six digits or more shifts it right.
  std::snprintf(fields, sizeof fields, "%5d  95/03/14 21:05:33 %-8.8s  ", num, s.c_str());
  line(heading);
  line(std::string(fields) + std::string(title));
  for (const std::string& text_line : text)
    line(text_line);
  return *this;
}

::testing::AssertionResult shows_viewer_help(const TextScreen& screen, int y) {
  // The entries that the place leaves room for, at the row's start.
  // "[↑][↓][←][→]:Scroll/[RET]:Ret.Title/[R]:Response/[M]:Mail"
  const std::string_view help =
      "[\x81\xAA][\x81\xAB][\x81\xA9][\x81\xA8]:Scroll/[RET]:Ret.Title/[R]:Response/[M]:Mail";
  const std::vector<std::uint16_t> row = row_codes(screen, y);
  const std::vector<std::uint16_t> want = codes_of(help);
  // Only the first 61 cells, the length of help, are compared; the rest of the row may hold
  // anything.
  if (std::equal(want.begin(), want.begin() + static_cast<std::ptrdiff_t>(help.size()),
                 row.begin())) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "row " << y << " is not the viewer's key help";
}

}  // namespace tavrin
