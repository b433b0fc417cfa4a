/*
 * Compares cells of the in-memory terminal with expected texts and attribute bytes. The two bool
 * functions look only at the bottom row, so they can serve as conditions to wait for, while the
 * others return an assertion result that carries the reason of a failure. viewer_position ends in
 * viewer_help, so asking for the position also checks the row's help text and colours. The last
 * check reads the recorded property changes instead of the cells.
 */
#include "harness/browse_checks.hpp"

#include <vterm.h>

#include "harness/screen_checks.hpp"

namespace tavrin::e2e {

bool shows_viewer(const Emulator& screen) {
  return text_at(screen, screen.rows() - 1, 0, texts::kViewerHelp);
}

bool shows_sig_list(const Emulator& screen) {
  return text_at(screen, screen.rows() - 1, 0, texts::kSigListHelp);
}

::testing::AssertionResult viewer_title(const Emulator& screen, const std::string& title_line) {
  // The list is built first, so all four checks run and the first failure in list order is
  // returned. The spans 0-9, 10-11 and 12-79 make up 10 + 2 + 68 = 80 columns.
  for (const ::testing::AssertionResult& result :
       {text_at(screen, 1, 0, title_line), attr_over(screen, 1, 0, 10, attr::kGreenUnderline),
        attr_over(screen, 1, 10, 2, attr::kYellowUnderline),
        attr_over(screen, 1, 12, 68, attr::kGreenUnderline)}) {
    if (!result) return result;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult viewer_help(const Emulator& screen) {
  const int row = screen.rows() - 1;
  if (!text_at(screen, row, 0, texts::kViewerHelp))
    return text_at(screen, row, 0, texts::kViewerHelp);
  return attr_over(screen, row, 0, 80, attr::kYellowReverse);
}

::testing::AssertionResult viewer_position(const Emulator& screen, std::string_view position) {
  const int row = screen.rows() - 1;
  // size() counts bytes, so the position has to be ASCII for this to be a column: "END" starts at
  // 80 - 3 = 77, with its blank at 76.
  const int at = 80 - static_cast<int>(position.size());
  if (::testing::AssertionResult shown = text_at(screen, row, at - 1, " " + std::string(position));
      !shown) {
    return shown;
  }
  return viewer_help(screen);
}

::testing::AssertionResult narrow_glyph_at(const Emulator& screen, int row, int column,
                                           char32_t glyph) {
  const Cell cell = screen.cell(row, column);
  // The right character drawn two columns wide still fails, as does a cell that holds further
  // characters besides it.
  if (!cell.right_half && cell.width == 1 && cell.chars == std::u32string(1, glyph)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "row " << row << " column " << column << " holds '" << to_utf8(cell.chars)
         << "' (width " << cell.width << "), wanted '" << to_utf8(std::u32string(1, glyph))
         << "'\nrow " << row << ": [" << screen.row_text(row) << "]";
}

::testing::AssertionResult no_terminal_property_set(const Emulator& screen) {
  for (const PropertyChange& change : screen.property_changes()) {
    if (change.property == VTERM_PROP_TITLE || change.property == VTERM_PROP_ICONNAME) {
      return ::testing::AssertionFailure() << "the title was set to \"" << change.text << "\"";
    }
    // Switched off (at the end, with whatever a child may have left on) is no change.
    if ((change.property == VTERM_PROP_REVERSE || change.property == VTERM_PROP_MOUSE) &&
        change.value != 0) {
      return ::testing::AssertionFailure()
             << "terminal property " << change.property << " set to " << change.value;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tavrin::e2e
