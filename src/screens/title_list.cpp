#include "screens/title_list.hpp"

#include "console/colours.hpp"
#include "console/line_input.hpp"
#include "screens/help_screen.hpp"
#include "screens/list_screen.hpp"
#include "screens/perform.hpp"
#include "screens/search.hpp"
#include "text/fields.hpp"

namespace tavrin {

namespace {

constexpr int kTitleWidth = 42;

}  // namespace

std::string format_title_line(const ArticleRecord& r) {
  std::string_view date = r.date;
  std::string line;
  line.reserve(kColumns);
  line += field_left(r.sig, 10);
  line += " }";
  line += field_right(r.num, 5);
  line += ' ';
  line += field_right(date.size() > 3 ? date.substr(3) : std::string_view{}, 5);
  line += '.';
  line += field_right(r.time, 2);
  line += "h ";
  line += field_left(r.handle, 8);
  line += ' ';
  line += field_left(r.title, kTitleWidth);
  line += ' ';
  return line;
}

TextAttr normal_colour(RecordKind kind) {
  switch (kind) {
    case RecordKind::telegram:
      return colour::kTelegram;
    case RecordKind::mail:
      return colour::kMail;
    default:
      return colour::kSigArticle;
  }
}

TextAttr bar_colour(RecordKind kind) {
  switch (kind) {
    case RecordKind::telegram:
      return colour::kTelegramBar;
    case RecordKind::mail:
      return colour::kMailBar;
    default:
      return colour::kSigArticleBar;
  }
}

void draw_title_line(TextScreen& screen, int row, const ArticleRecord& record,
                     std::uint8_t tab_width) {
  screen.attr = normal_colour(record_kind(record));
  locate(screen, 0, row);
  put_text(screen, format_title_line(record), tab_width);
  restore_title_colours(screen, row, record);
}

void restore_title_colours(TextScreen& screen, int row, const ArticleRecord& record) {
  RecordKind kind = record_kind(record);
  fill_attr(screen, 0, row, kColumns, normal_colour(kind));
  if (kind == RecordKind::sig_article) {
    fill_attr(screen, 0, row, 10, colour::kSigNameCells);
    fill_attr(screen, 28, row, 8, colour::kHandleCells);
  }
  fill_attr(screen, 10, row, 2, colour::kBraceCells);
}

void show_empty_index(ArticleIndex& index) {
  ArticleRecord placeholder;
  placeholder.sig = kTelegramMarker;
  placeholder.num = "-----";
  placeholder.date = "--/--/--";
  placeholder.time = "--:--:--";
  placeholder.sender_id = "--------";
  placeholder.handle = "TAVRIN>>";
  // "★ ログが１つもありません ★"
  placeholder.title =
      "\x81\x9A \x83\x8D\x83O\x82\xAA\x82P\x82\xC2\x82\xE0\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1 "
      "\x81\x9A";
  index.append(std::move(placeholder));
}

namespace {

class TitleList final : public ListScreen {
 public:
  explicit TitleList(RunContext& run) : run_(run) {}

  int count() const override { return run_.index.article_count; }
  void draw_entry(TextScreen& screen, int row, int entry) const override {
    draw_title_line(screen, row, run_.index[entry], run_.tab());
  }
  void restore_colours(TextScreen& screen, int row, int entry) const override {
    restore_title_colours(screen, row, run_.index[entry]);
  }
  TextAttr bar_colour(int entry) const override {
    return tavrin::bar_colour(record_kind(run_.index[entry]));
  }
  TextAttr page_colour() const override { return colour::kSigArticle; }
  std::string_view help_line() const override { return kTitleHelpLine; }
  TextAttr help_colour() const override { return colour::kTitleListHelp; }
  KeyMap keys() const override { return title_list_keys(); }

  ListOutcome act(Command command, int entry, const RedrawScreen& redraw) override {
    if (command == Command::leave) return {.leave = true};
    if (command == Command::help) {
      show_help(run_, title_list_keys(), colour::kSigArticle, colour::kTitleListHelp, redraw);
      return {.redraw = true};
    }
    if (command == Command::search || command == Command::search_next ||
        command == Command::search_previous) {
      return search(command, entry, redraw);
    }
    const Performed performed = perform_on_record(command, entry, run_, redraw);
    return {.redraw = performed.done && command_info(command).redraw_after,
            .show = performed.shown,
            .notice = performed.notice};
  }

 private:
  // The bar goes to the record found, turning the page as needed; nothing found leaves it
  // where it was and says so until the next key.
  ListOutcome search(Command command, int entry, const RedrawScreen& redraw) {
    if (command == Command::search) {
      std::optional<std::string> text =
          ask_text(run_.screen, run_.console, kSearchQuestion, redraw);
      if (!text || text->empty()) return {};
      run_.search_text = std::move(*text);
    }
    if (run_.search_text.empty()) return {};
    const SearchDirection direction =
        command == Command::search_previous ? SearchDirection::backward : SearchDirection::forward;
    if (std::optional<int> found = find_record(run_, entry, run_.search_text, direction)) {
      const bool wrapped =
          direction == SearchDirection::forward ? *found <= entry : *found >= entry;
      return {.redraw = true,
              .show = *found,
              .notice = wrapped ? wrapped_notice(run_.search_text, direction) : std::string()};
    }
    return {.notice = not_found_notice(run_.search_text)};
  }

  RunContext& run_;
};

}  // namespace

void draw_title_page(TextScreen& screen, const ArticleIndex& index, int top,
                     std::uint8_t tab_width) {
  const int page_rows = screen.rows - 2;
  int i = 0;
  for (; i < page_rows && top + i < index.article_count; ++i) {
    draw_title_line(screen, i + 1, index[top + i], tab_width);
  }
  for (; i < page_rows; ++i) {
    locate(screen, 0, i + 1);
    put_text(screen, std::string(kColumns, ' '), tab_width);
  }
}

void title_list_loop(RunContext& run) {
  TitleList list(run);
  run_list_screen(list, run);
}

}  // namespace tavrin
