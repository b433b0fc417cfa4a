#pragma once

#include <cstdint>
#include <string_view>

#include "common/names.hpp"
#include "console/text_screen.hpp"

namespace tavrin {

// Row 0: 18 blanks, the name and version, blanks to the 80th cell.
inline constexpr std::string_view kBannerText =
    "                  == TAVRIN for Selvane Ver.1.22 ==                             ";

// The cells between column 0 and the title, where the log file name goes.
inline constexpr std::size_t kBannerNameCells = 17;
// Where the SIG shown alone is named: a blank after the title.
inline constexpr int kBannerNoteColumn = 52;
// The help's key at the row's right end, the last cell left blank: "?:help", "?:ﾍﾙﾌﾟ".
inline constexpr std::string_view kBannerHelpKey = "?:help";
inline constexpr std::string_view kBannerHelpKeyJapanese = "?:\xCD\xD9\xCC\xDF";
inline constexpr int kBannerHelpColumn = 73;

// Clears the screen and draws row 0: the banner in cyan reverse, the log file name over its
// leading blanks in yellow reverse. Leaves the key line and the cursor hidden.
void draw_banner(TextScreen& screen, const DerivedNames& names, std::uint8_t tab_width);
// The log file name over the banner's leading blanks again, for another log; the rest of the
// screen as it stands.
void draw_banner_name(TextScreen& screen, const DerivedNames& names, std::uint8_t tab_width);

// The help's key over the banner's right end.
void draw_banner_help_key(TextScreen& screen, bool japanese, std::uint8_t tab_width);

// After the count in the banner while a log yields fewer records than it holds: "件まで".
inline constexpr std::string_view kBannerCutAfter = "\x8C\x8F\x82\xDC\x82\xC5";

struct RunContext;
// The banner as the screens draw it: that, the SIG after the title while the title list
// shows the records of one SIG alone, and before the help's key at its right end (in the
// help's language) the most records a log yields while some log held more (MAX_RECORDS=).
void draw_banner(RunContext& run);

}  // namespace tavrin
