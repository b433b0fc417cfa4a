#include "screens/help_screen.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console_modes.hpp"
#include "screens/modal_wait.hpp"
#include "text/fields.hpp"
#include "text/sjis.hpp"

namespace tavrin {

namespace {

constexpr std::size_t kKeysWidth = 22;
constexpr std::size_t kWhatColumn = 2 + kKeysWidth + 2;
constexpr std::size_t kWidth = kColumns;

// " [↓][→][PgDn][Space]:次のページ [↑][←][PgUp]:前のページ 他のキー:戻る", then the page.
constexpr std::string_view kPagedFooter =
    " [\x81\xAB][\x81\xA8][PgDn][Space]:\x8E\x9F\x82\xCC\x83y\x81[\x83W [\x81\xAA][\x81\xA9][PgUp]:"
    "\x91O\x82\xCC\x83y\x81[\x83W \x91\xBC\x82\xCC\x83L\x81[:\x96\xDF\x82\xE9";
// The same in English, the arrows as the Japanese line has them.
constexpr std::string_view kEnglishFooter = " Press any key to go back.";
constexpr std::string_view kEnglishPagedFooter =
    " [\x81\xAB][\x81\xA8][PgDn][Space]:next page [\x81\xAA][\x81\xA9][PgUp]:page before "
    "Other:back";

// A text in pieces of at most width bytes, broken after a blank where it can be, else where a
// character ends.
std::vector<std::string> broken(std::string_view text, std::size_t width) {
  std::vector<std::string> pieces;
  while (text.size() > width) {
    std::size_t cut = text.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) cut = cut_sjis(text, width).size();
    pieces.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ')
      text.remove_prefix(1);
  }
  pieces.emplace_back(text);
  return pieces;
}

// The rows of one entry: its keys in their column and what it does beside them; keys or a
// text too long for their column go on over the rows below, so that nothing is cut.
std::vector<std::string> entry_rows(const HelpEntry& entry, bool japanese) {
  const std::vector<std::string> keys = broken(entry.keys, kKeysWidth);
  const std::vector<std::string> what =
      broken(japanese ? entry.what.japanese : entry.what.english, kWidth - kWhatColumn);
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < std::max(keys.size(), what.size()); ++i) {
    std::string row = "  " + field_left(i < keys.size() ? keys[i] : "", kKeysWidth) + "  ";
    if (i < what.size()) row += what[i];
    rows.push_back(row);
  }
  return rows;
}

// The pages: as many rows as the screen has between the banner and the key-help line, an
// entry on one page where it fits on one.
std::vector<std::vector<std::string>> help_pages(const std::vector<HelpEntry>& entries, int rows,
                                                 bool japanese) {
  const std::size_t per_page = static_cast<std::size_t>(std::max(rows - 2, 1));
  std::vector<std::vector<std::string>> pages(1);
  for (const HelpEntry& entry : entries) {
    const std::vector<std::string> lines = entry_rows(entry, japanese);
    if (!pages.back().empty() && pages.back().size() + lines.size() > per_page &&
        lines.size() <= per_page) {
      pages.emplace_back();
    }
    for (const std::string& line : lines) {
      if (pages.back().size() == per_page) pages.emplace_back();
      pages.back().push_back(line);
    }
  }
  return pages;
}

void draw_help(RunContext& run, const std::vector<std::vector<std::string>>& pages,
               std::size_t page, TextAttr text_colour, TextAttr help_colour) {
  TextScreen& screen = run.screen;
  // The help covers the whole page: nothing of a wider title list stays beside it.
  clear_margin(screen);
  screen.attr = text_colour;
  const std::vector<std::string>& lines = pages[page];
  for (int row = 1; row <= screen.rows - 2; ++row) {
    const std::size_t i = static_cast<std::size_t>(row - 1);
    locate(screen, 0, row);
    put_text(screen, field_left(i < lines.size() ? lines[i] : "", kWidth), run.tab());
  }
  locate(screen, 0, screen.rows - 1);
  screen.attr = help_colour;
  std::string footer(run.japanese ? kHelpFooter : kEnglishFooter);
  if (pages.size() > 1) {
    footer = std::string(run.japanese ? kPagedFooter : kEnglishPagedFooter) + " " +
             std::to_string(page + 1) + "/" + std::to_string(pages.size());
  }
  put_text(screen, field_left(footer, kWidth), run.tab());
}

enum class PageKey { next, back, close };

PageKey page_key(int key) {
  switch (key) {
    case kKeyDown:
    case kKeyRight:
    case kKeyRollUp:
    case kKeySpace:
      return PageKey::next;
    case kKeyUp:
    case kKeyLeft:
    case kKeyRollDown:
      return PageKey::back;
    default:
      return PageKey::close;
  }
}

}  // namespace

void show_help(RunContext& run, KeyMap keys, TextAttr text_colour, TextAttr help_colour,
               const RedrawScreen& redraw) {
  const std::vector<HelpEntry> entries = help_entries(keys);
  std::vector<std::vector<std::string>> pages;
  std::size_t page = 0;
  // Paged again for the grid's rows now, the page kept where it still is one.
  const auto draw = [&] {
    pages = help_pages(entries, run.screen.rows, run.japanese);
    page = std::min(page, pages.size() - 1);
    draw_help(run, pages, page, text_colour, help_colour);
  };
  draw();
  for (;;) {
    const int key = modal_key(run.screen, run.console, redraw, draw);
    if (key == kKeyResize) continue;
    // A help of one page closes on any key, as it always did.
    const PageKey what = pages.size() > 1 ? page_key(key) : PageKey::close;
    if (what == PageKey::close) return;
    if (what == PageKey::next && page + 1 < pages.size()) ++page;
    if (what == PageKey::back && page > 0) --page;
    flush_keyboard(run.console);
    draw();
  }
}

}  // namespace tavrin
