#include "common/banner.hpp"

#include "console/colours.hpp"
#include "console/console_modes.hpp"
#include "platform/file_names.hpp"
#include "text/sjis.hpp"

namespace tavrin {

void draw_banner(TextScreen& screen, const DerivedNames& names, std::uint8_t tab_width) {
  fkey_line_off(screen);
  cursor_off(screen);
  clear_screen(screen);
  locate(screen, 0, 0);
  screen.attr = colour::kBanner;
  put_text(screen, kBannerText, tab_width);
  locate(screen, 1, 0);
  screen.attr = colour::kBannerName;
  // The old names had 12 bytes and no directory; a Linux path would cover the title.
  put_text(screen, cut_sjis(last_component(names.log_display_name), kBannerNameCells), tab_width);
}

}  // namespace tavrin
