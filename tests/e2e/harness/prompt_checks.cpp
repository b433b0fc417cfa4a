/*
 * Checks a prompt box centred on the screen's middle row, its frame, text, colours and cursor, and
 * types text into it through the emulator.
 */
#include "harness/prompt_checks.hpp"

#include "harness/screen_checks.hpp"

namespace tavrin::e2e {

namespace {

// The box covers columns 12 to 64: 12 + 53 - 1 is 64, which is kFieldEnd + 1, the right border.
constexpr int kBoxX = 12;
constexpr int kBoxWidth = 53;
constexpr int kFieldX = 14;
constexpr int kFieldEnd = 63;  // the field's last cell

}  // namespace

::testing::AssertionResult prompt_shows(const Emulator& screen, std::string_view utf8_text,
                                        int cursor_column) {
  const int middle = screen.rows() / 2;
  const int cells = old_screen_cells(utf8_text);
  // All results are computed before the loop starts, and the first failure from the top row down
  // is returned. The blanks after the text run to column 64: a text of 6 cells leaves 63 + 2 - 14
  // - 6 = 45, from column 20. The text must fit the field for that count to hold.
  for (const ::testing::AssertionResult& result :
       {text_at(screen, middle - 1, kBoxX, texts::kPromptTop),
        attr_over(screen, middle - 1, kBoxX, kBoxWidth, attr::kCyanReverse),
        text_at(screen, middle, kBoxX, " >"),
        attr_over(screen, middle, kBoxX, 1, attr::kCyanReverse),
        attr_over(screen, middle, kBoxX + 1, kFieldEnd - kBoxX, attr::kWhite),
        attr_over(screen, middle, kFieldEnd + 1, 1, attr::kCyanReverse),
        text_at(screen, middle, kFieldX, utf8_text),
        text_at(screen, middle, kFieldX + cells,
                std::string(static_cast<std::size_t>(kFieldEnd + 2 - kFieldX - cells), ' ')),
        text_at(screen, middle + 1, kBoxX, std::string(40, ' ')),
        text_at(screen, middle + 1, kBoxX + 40, texts::kPromptBottom),
        attr_over(screen, middle + 1, kBoxX, kBoxWidth, attr::kCyanReverse)}) {
    if (!result) return result;
  }
  if (!screen.cursor_visible()) return ::testing::AssertionFailure() << "the cursor is hidden";
  const CursorPosition at = screen.cursor();
  if (at.row != middle || at.column != cursor_column) {
    return ::testing::AssertionFailure()
           << "the cursor is at row " << at.row << " column " << at.column << ", not row " << middle
           << " column " << cursor_column;
  }
  return ::testing::AssertionSuccess();
}

void type_text(TerminalSession& session, std::string_view utf8) {
  // Empty text returns without pumping the session; otherwise all characters are typed before the
  // one pump.
  if (utf8.empty()) return;
  for (char32_t c : from_utf8(utf8))
    session.emulator().type(c);
  session.pump(std::chrono::milliseconds(150), true, std::chrono::milliseconds(2000));
}

}  // namespace tavrin::e2e
