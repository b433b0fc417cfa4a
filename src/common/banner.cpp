#include "common/banner.hpp"

#include "console/console_modes.hpp"

namespace tavrin {

void draw_banner(TextScreen& screen, const DerivedNames& names, std::uint8_t tab_width) {
  fkey_line_off(screen);
  cursor_off(screen);
  clear_screen(screen);
  locate(screen, 0, 0);
  screen.attr = 0xA5;
  put_text(screen, kBanner, tab_width);
  locate(screen, 1, 0);
  screen.attr = 0xC5;
  // The old names had 12 bytes; a Linux path can be longer than the row, and must not run on
  // into the list below.
  put_text(screen, std::string_view(names.log_file_name).substr(0, kColumns - 1), tab_width);
}

}  // namespace tavrin
