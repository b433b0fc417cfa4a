#include "screens/article_viewer.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/banner.hpp"
#include "console/colours.hpp"
#include "console/console_modes.hpp"
#include "console/line_input.hpp"
#include "index/article_text.hpp"
#include "screens/help_screen.hpp"
#include "screens/key_maps.hpp"
#include "screens/perform.hpp"
#include "screens/search.hpp"
#include "screens/title_list.hpp"

namespace tavrin {

namespace {

constexpr int kWidth = static_cast<int>(LineBuffer::kWidth);
// The text's end that the reading of the log finds is the end of what the buffer holds.
static_assert(LineBuffer::kLines == kArticleLines);

void fill_line(LineBuffer& lines, int k, std::string_view text) {
  char* cells = lines.data(k);
  std::memset(cells, ' ', LineBuffer::kWidth);
  std::memcpy(cells, text.data(), std::min(text.size(), LineBuffer::kWidth));
  cells[LineBuffer::kWidth] = '\0';
}

// The viewer's own state while it runs.
struct Viewer {
  RunContext& run;
  int idx;
  int count = 0;
  int top = 0;
  // The match of the last search, from which n and N go on; forgotten when the page moves.
  std::optional<TextPlace> found = {};
  // Since a search in this viewer, every match on the page is shown in reverse.
  bool highlighting = false;
  std::string notice = {};

  int page_lines() const { return run.screen.rows - 3; }

  void load() {
    count = load_article_lines(run.log, run.index[idx], run.tab(), run.lines);
    top = 0;
  }
  void draw_page() {
    draw_article_page(run.screen, run.lines, top, count, run.tab());
    if (!highlighting || run.search_text.empty()) return;
    const int width = static_cast<int>(run.search_text.size());
    for (int line = top; line < count && line < top + page_lines(); ++line) {
      for (std::size_t at : every_match(run.lines.line(line), run.search_text)) {
        const bool current = found && found->line == line && found->column == at;
        fill_attr(run.screen, static_cast<int>(at), 2 + line - top, width,
                  current ? colour::kSearchCurrent : colour::kSearchMatch);
      }
    }
  }
  void draw_title_and_help() {
    TextScreen& screen = run.screen;
    draw_title_line(screen, 1, run.index[idx], run.tab());
    fill_attr(screen, 0, 1, kColumns, colour::kViewerTitle);
    fill_attr(screen, 10, 1, 2, colour::kViewerTitleBrace);
    locate(screen, 0, screen.rows - 1);
    screen.attr = colour::kViewerHelp;
    put_text(screen, notice.empty() ? kViewerHelpLine : std::string_view(notice), run.tab());
    notice.clear();
  }

  // A new text is looked for from the top line shown; n and N go on from the last match,
  // to the next one in its line before the next line (from the top line when the page moved
  // since). The page begins with the line found, every match in reverse and the one found
  // underlined too; nothing found, or found past the end, says so on the key-help line until
  // the next key.
  void search(Command command) {
    if (command == Command::search) {
      std::optional<std::string> text =
          ask_text(run.screen, run.console, kSearchQuestion, [this] { draw_whole(); });
      if (!text || text->empty()) return;
      run.search_text = std::move(*text);
      found.reset();
    }
    if (run.search_text.empty()) return;
    const bool forward = command != Command::search_previous;
    TextSpot from{top, 0};
    if (found && found->record == idx) from = {found->line, found->column + (forward ? 1 : 0)};
    const SearchDirection direction =
        forward ? SearchDirection::forward : SearchDirection::backward;
    std::optional<TextPlace> place = find_place(run, idx, count, from, run.search_text, direction);
    if (!place) {
      notice = not_found_notice(run.search_text);
      return;
    }
    if (place->wrapped) notice = wrapped_notice(run.search_text, direction);
    idx = place->record;
    count = place->lines;
    top = place->line;
    found = place;
    highlighting = true;
  }
  void draw_whole() {
    draw_banner(run.screen, run.names, run.tab());
    draw_page();
    draw_title_and_help();
  }

  // True when anything changed, so that the page is drawn again.
  bool move(Command command) {
    const int last = run.index.article_count - 1;
    switch (command) {
      case Command::line_up:
        if (top == 0) return false;
        --top;
        return true;
      case Command::line_down:
        // R - 4, not R - 3: the last line can rise to the second-lowest text row.
        if (top + (run.screen.rows - 4) >= count) return false;
        ++top;
        return true;
      case Command::page_up:
        if (top != 0) {
          top = std::max(0, top - page_lines());
        } else if (idx > 0) {
          --idx;
          load();
        } else {
          return false;
        }
        return true;
      case Command::page_down:
        if (top + page_lines() < count) {
          top += page_lines();
        } else if (idx < last) {
          ++idx;
          load();
        } else {
          return false;
        }
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

void expand_article_line(std::string_view line, std::uint8_t tab_width, char* cells) {
  std::memset(cells, ' ', LineBuffer::kWidth);
  cells[LineBuffer::kWidth] = '\0';
  int c = 0;
  for (std::size_t i = 0; i < line.size() && i < LineBuffer::kWidth; ++i) {
    const char b = line[i];
    if (b == '\0') break;
    if (b == '\t') {
      if (tab_width == 0) continue;
      c = (c / tab_width + 1) * tab_width;  // the blanks are there already
    } else {
      if (c < kWidth) cells[c] = b;
      ++c;
    }
  }
}

int load_article_lines(DosTextReader& log, const ArticleRecord& record, std::uint8_t tab_width,
                       LineBuffer& lines) {
  if (record_kind(record) == RecordKind::telegram) {
    fill_line(lines, 0, "");
    fill_line(lines, 1, "");
    fill_line(lines, 2, kTelegramBanner);
    return 3;
  }
  seek_article(log, record);
  ArticleText text(log);
  int k = 0;
  for (; k < LineBuffer::kLines; ++k) {
    const std::optional<std::string_view> line = text.next_line();
    if (!line) break;
    expand_article_line(*line, tab_width, lines.data(k));
  }
  return k;
}

void draw_article_page(TextScreen& screen, const LineBuffer& lines, int top, int count,
                       std::uint8_t tab_width) {
  screen.attr = colour::kArticleText;
  const int page_lines = screen.rows - 3;
  int i = 0;
  for (; i < page_lines && top + i < count; ++i) {
    locate(screen, 0, i + 2);
    put_text(screen, lines.line(top + i), tab_width);
  }
  for (; i < page_lines; ++i) {
    locate(screen, 0, i + 2);
    put_text(screen, std::string(kColumns, ' '), tab_width);
  }
}

int view_article(RunContext& run, int record) {
  Viewer viewer{run, record};
  viewer.load();
  viewer.draw_page();
  for (;;) {
    viewer.draw_title_and_help();
    const int key = read_key(run.screen, run.console);
    if (key == kKeyResize) {
      adopt_terminal_size(run.screen, run.console);
      viewer.draw_whole();
      flush_keyboard(run.console);
      continue;
    }
    const std::optional<Command> command = command_for(viewer_keys(), key);
    if (command == Command::leave) return viewer.idx;
    if (command == Command::search || command == Command::search_next ||
        command == Command::search_previous) {
      viewer.search(*command);
      viewer.draw_page();
    } else if (command == Command::help) {
      show_help(run, viewer_keys(), colour::kArticleText, colour::kViewerHelp,
                [&viewer] { viewer.draw_whole(); });
      viewer.draw_page();
    } else if (command && viewer.move(*command)) {
      viewer.found.reset();
      viewer.draw_page();
    } else if (command) {
      const Performed performed =
          perform_on_record(*command, viewer.idx, run, [&viewer] { viewer.draw_whole(); });
      if (performed.done && command_info(*command).redraw_after) viewer.draw_page();
      viewer.notice = performed.notice;
    }
    flush_keyboard(run.console);
  }
}

}  // namespace tavrin
