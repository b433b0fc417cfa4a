#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "harness/emulator.hpp"
#include "harness/terminal_session.hpp"

// What the article viewer, the header box and the SIG list screen show (UTF-8), and checks
// of them on the terminal.
namespace tavrin::e2e {

namespace texts {
// The viewer's key help as it begins its row, and its last entry, which gives way where the
// position at the row's end needs the room.
inline constexpr std::string_view kViewerHelp =
    "[↑][↓][←][→]:Scroll/[RET]:Ret.Title/[R]:Response/[M]:Mail";
inline constexpr std::string_view kViewerHelpLast = "/[D]:Down-Load";
inline constexpr std::string_view kSigListHelp =
    "  [↑][↓][←][→]:選択/[TAB]or[ESC]:タイトル一覧へ/[E]:新規話題/[U]:ｱｯﾌﾟﾛｰﾄﾞ   ";
inline constexpr std::string_view kSigListMissing =
    "SIG 書き出しﾌｧｲﾙがみつかりませんので、この機能は使えません。";
inline constexpr std::string_view kTelegramBanner =
    "                     ☆  　電　　報　　で　　す　　！  　☆                     ";
inline constexpr std::string_view kTooSmall =
    "TAVRIN >> needs a terminal of 80 columns and 8 rows.";
}  // namespace texts

namespace attr {
inline constexpr std::uint8_t kGreenUnderline = 0x89;
inline constexpr std::uint8_t kYellowUnderline = 0xC9;
inline constexpr std::uint8_t kWhiteReverse = 0xE5;
}  // namespace attr

// The key-help line of the screen stands on the bottom row.
bool shows_viewer(const Emulator& screen);
bool shows_sig_list(const Emulator& screen);

// The viewer's title row: the title line on row 1, green underlined, " }" yellow underlined.
::testing::AssertionResult viewer_title(const Emulator& screen, const std::string& title_line);
// The viewer's key-help line on the bottom row in yellow reverse.
::testing::AssertionResult viewer_help(const Emulator& screen);
// The viewer's key-help line ends with this position ("12-31/68 45%", "END"), a blank before
// it.
::testing::AssertionResult viewer_position(const Emulator& screen, std::string_view position);

// The cell holds this one character, one column wide: how a control byte of the log shows.
::testing::AssertionResult narrow_glyph_at(const Emulator& screen, int row, int column,
                                           char32_t glyph);

// No title, icon name, reverse video or mouse mode was ever set (the alternate screen is the
// program's own: the byte stream tells whether anything else took it).
::testing::AssertionResult no_terminal_property_set(const Emulator& screen);

}  // namespace tavrin::e2e
