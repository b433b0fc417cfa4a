#include "screens/banner.hpp"

#include "screens/run_context.hpp"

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
  draw_banner_name(screen, names, tab_width);
}

void draw_banner_name(TextScreen& screen, const DerivedNames& names, std::uint8_t tab_width) {
  locate(screen, 0, 0);
  screen.attr = colour::kBanner;
  put_text(screen, kBannerText.substr(0, kBannerNameCells + 1), tab_width);
  locate(screen, 1, 0);
  screen.attr = colour::kBannerName;
  // The old names had 12 bytes and no directory; a Linux path would cover the title.
  put_text(screen, cut_sjis(last_component(names.log_display_name), kBannerNameCells), tab_width);
}

void draw_banner_help_key(TextScreen& screen, bool japanese, std::uint8_t tab_width) {
  locate(screen, kBannerHelpColumn, 0);
  screen.attr = colour::kBanner;
  put_text(screen, japanese ? kBannerHelpKeyJapanese : kBannerHelpKey, tab_width);
}

void draw_banner(RunContext& run) {
  draw_banner(run.screen, run.banner_names(), run.tab());
  draw_banner_help_key(run.screen, run.japanese, run.tab());
  // "SIG:" and the name in the blanks after the title, up to the cell before the help's key,
  // and the cut before that, which the name gives way to.
  std::string cut;
  if (run.records_cut_at > 0)
    cut = std::to_string(run.records_cut_at) + std::string(kBannerCutAfter);
  if (run.shown_sig.empty() && cut.empty()) return;
  const std::size_t room = kBannerHelpColumn - 1 - kBannerNoteColumn;
  std::string note;
  if (!run.shown_sig.empty()) {
    note = "SIG:";
    note += run.shown_sig;
    if (!cut.empty()) note = std::string(cut_sjis(note, room - cut.size() - 1)) + " ";
  }
  note += cut;
  locate(run.screen, kBannerNoteColumn, 0);
  run.screen.attr = colour::kBannerName;
  put_text(run.screen, cut_sjis(note, room), run.tab());
}

}  // namespace tavrin
