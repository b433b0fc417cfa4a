#include "screens/article_viewer.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "common/article_lines.hpp"
#include "console/colours.hpp"
#include "console/keys.hpp"
#include "screens/notices.hpp"
#include "screens/record_commands.hpp"
#include "screens/record_marks.hpp"
#include "screens/screen.hpp"
#include "screens/screen_commands.hpp"
#include "screens/search.hpp"
#include "screens/title_line.hpp"

namespace tavrin {

namespace {

// The viewer's own state while it runs.
class Viewer final : public Screen {
 public:
  Viewer(RunContext& run, const RecordView& view, RecordNumber record)
      : run_(run), view_(view), idx_(record) {}

  RecordNumber shown() const { return idx_; }

  KeyMap keys() const override { return viewer_keys(); }
  std::optional<RecordNumber> record() const override { return idx_; }
  const RecordView* view() const override { return &view_; }
  // X and u work on the read marks alone.
  bool key_works(int key) const override { return marks_on(run_) || (key != 'X' && key != 'u'); }
  int entry_log() const override { return shown_record().log; }
  TextAttr text_colour() const override { return colour::kArticleText; }
  TextAttr help_colour() const override { return colour::kViewerHelp; }

  // The record's first page; shown, it counts as read.
  void show_record(RecordNumber record) {
    open_record(record);
    top_ = 0;
    mark_record(run_, idx_.value, true);
  }

  void draw_page() override {
    const auto line = [this](std::int64_t k) { return line_at(k); };
    draw_article_page(run_.screen, top_, count(), run_.tab(), line);
    if (!highlighting_ || run_.search_text.empty()) return;
    const int width = static_cast<int>(run_.search_text.size());
    for (std::int64_t k = top_; k < count() && k < top_ + page_lines(); ++k) {
      for (std::size_t at : every_match(line_at(k), run_.search_text)) {
        const bool current = found_ && found_->line == k && found_->column == at;
        fill_attr(run_.screen, static_cast<int>(at), 2 + static_cast<int>(k - top_), width,
                  current ? colour::kSearchCurrent : colour::kSearchMatch);
      }
    }
  }

  void draw_status(std::string_view notice) override {
    TextScreen& screen = run_.screen;
    // The record's title line takes the width of a wider terminal, as in the title list.
    draw_title_line(screen, 1, shown_record(), run_.tab(), {}, screen.columns);
    fill_attr(screen, 0, 1, screen.columns, colour::kViewerTitle);
    fill_attr(screen, 10, 1, 2, colour::kViewerTitleBrace);
    locate(screen, 0, screen.rows - 1);
    screen.attr = colour::kViewerHelp;
    if (!notice.empty()) {
      put_text(screen, notice, run_.tab());
    } else {
      put_text(screen, viewer_help_line(top_, count(), page_lines()), run_.tab());
    }
  }

  // A new text is looked for from the top line shown; n and N go on from the last match,
  // to the next one in its line before the next line (from the top line when the page moved
  // since). The page begins with the line found, every match in reverse and the one found
  // underlined too; nothing found, or found past the end, says so on the key-help line until
  // the next key.
  Outcome find(SearchDirection direction, bool fresh) override {
    if (fresh) found_.reset();
    const bool forward = direction == SearchDirection::forward;
    TextSpot from{top_, 0};
    if (found_ && found_->record == idx_.value) {
      from = {found_->line, found_->column + (forward ? 1 : 0)};
    }
    std::optional<TextPlace> place =
        find_place(run_, view_, idx_, from, run_.search_text, direction);
    if (!place)
      return {.redraw = true, .notice = not_found_notice(run_.search_text, run_.japanese)};
    if (place->record != idx_.value) {
      mark_record(run_, place->record, true);
      open_record(RecordNumber{place->record});
    }
    top_ = place->line;
    found_ = place;
    highlighting_ = true;
    return {.redraw = true,
            .notice = place->wrapped ? wrapped_notice(run_.search_text, direction, run_.japanese)
                                     : std::string()};
  }

  // The moves of the page: true when anything changed. The match that n and N go on from is
  // forgotten then.
  bool line_up() {
    if (top_ == 0) return false;
    --top_;
    return moved();
  }
  bool line_down() {
    // R - 4, not R - 3: the last line can rise to the second-lowest text row.
    if (top_ + (run_.screen.rows - 4) >= count()) return false;
    ++top_;
    return moved();
  }
  // The wheel: three lines, as far as the text goes.
  bool wheel_up() {
    bool moved = false;
    for (int i = 0; i < kWheelLines; ++i)
      moved = line_up() || moved;
    return moved;
  }
  bool wheel_down() {
    bool moved = false;
    for (int i = 0; i < kWheelLines; ++i)
      moved = line_down() || moved;
    return moved;
  }
  bool page_back() {
    if (top_ != 0) {
      top_ = std::max<std::int64_t>(0, top_ - page_lines());
    } else if (const int at = position(); at > 0) {
      show_record(record_at(at - 1));
    } else {
      return false;
    }
    return moved();
  }
  bool page_on() {
    if (top_ + page_lines() < count()) {
      top_ += page_lines();
    } else if (const int at = position(); at + 1 < records()) {
      show_record(record_at(at + 1));
    } else {
      return false;
    }
    return moved();
  }
  // A page on and, at the article's end, the next unread record; without marks, the next
  // record. Nothing changes at the last unread record, which the notice says.
  Outcome page_or_unread() {
    if (!marks_on(run_) || top_ + page_lines() < count()) {
      return {.acted = page_on(), .notice = marks_notice(run_)};
    }
    const std::optional<NextUnread> next = next_unread(view_, position());
    if (!next) return {.notice = help_line_notice(in_language(kLastUnread, run_.japanese))};
    show_record(record_at(next->position));
    moved();
    const std::string trouble = marks_notice(run_);
    return {.acted = true,
            .notice = !trouble.empty() ? trouble
                      : next->wrapped
                          ? help_line_notice(in_language(kUnreadFromTheTop, run_.japanese))
                          : std::string()};
  }

 private:
  int page_lines() const { return run_.screen.rows - 3; }
  std::int64_t count() const { return text_.count(); }
  const ArticleRecord& shown_record() const { return run_.index[idx_.value]; }
  // The record's text, its lines counted, none of them read yet.
  void open_record(RecordNumber record) {
    idx_ = record;
    text_.open(run_.reader_of(shown_record()), shown_record());
  }
  std::string_view line_at(std::int64_t k) {
    return text_.line(run_.reader_of(shown_record()), k, run_.tab(), run_.lines);
  }
  // The records the viewer steps through: the view of the list it was opened from.
  int records() const { return view_.size(); }
  RecordNumber record_at(int position) const { return view_.record_at(Position{position}); }
  // The shown record's place in the view; -1 for one it does not show.
  int position() const {
    const std::optional<Position> at = view_.position_of(idx_);
    return at ? at->value : -1;
  }
  bool moved() {
    found_.reset();
    return true;
  }

  RunContext& run_;
  const RecordView& view_;
  RecordNumber idx_;
  // The text shown, its lines read into run_.lines as they are shown.
  ShownArticle text_;
  std::int64_t top_ = 0;
  // The match of the last search, from which n and N go on; forgotten when the page moves.
  std::optional<TextPlace> found_ = {};
  // Since a search in this viewer, every match on the page is shown in reverse.
  bool highlighting_ = false;
};

template <bool (Viewer::*Move)()>
Outcome move(const CommandContext& c) {
  return {.acted = (c.state_of<Viewer>().*Move)(), .notice = marks_notice(c.run)};
}

Outcome page_or_unread(const CommandContext& c) {
  return c.state_of<Viewer>().page_or_unread();
}

const CommandRow kScrollUp{"scroll_up",
                           {"scroll up one line", /* 1行上へ */ "1\x8Ds\x8F\xE3\x82\xD6"},
                           RecordKinds::every,
                           Redraw::page,
                           &move<&Viewer::line_up>,
                           TypeAhead::kept};
const CommandRow kScrollDown{"scroll_down",
                             {"scroll down one line", /* 1行下へ */ "1\x8Ds\x89\xBA\x82\xD6"},
                             RecordKinds::every,
                             Redraw::page,
                             &move<&Viewer::line_down>,
                             TypeAhead::kept};
const CommandRow kWheelUp{"wheel_up",
                          {"scroll up three lines",
                           /* 3行上へ（ホイール） */ "3\x8Ds\x8F\xE3\x82\xD6\x81i\x83z\x83"
                                                     "C\x81[\x83\x8B\x81j"},
                          RecordKinds::every,
                          Redraw::page,
                          &move<&Viewer::wheel_up>,
                          TypeAhead::kept};
const CommandRow kWheelDown{"wheel_down",
                            {"scroll down three lines",
                             /* 3行下へ（ホイール） */ "3\x8Ds\x89\xBA\x82\xD6\x81i\x83z\x83"
                                                       "C\x81[\x83\x8B\x81j"},
                            RecordKinds::every,
                            Redraw::page,
                            &move<&Viewer::wheel_down>,
                            TypeAhead::kept};
const CommandRow kPageBack{
    "page_back",
    {"the page before; on the first page, the record before",
     /* 前のページ。最初のページでは前の記事 */ "\x91O\x82\xCC\x83y\x81[\x83W\x81"
                                                "B\x8D\xC5\x8F\x89\x82\xCC\x83y\x81["
                                                "\x83W\x82\xC5\x82\xCD\x91O\x82\xCC\x8BL\x8E\x96"},
    RecordKinds::every,
    Redraw::page,
    &move<&Viewer::page_back>,
    TypeAhead::kept};
const CommandRow kPageOn{
    "page_on",
    {"the page after; on the last page, the record after",
     /* 次のページ。最後のページでは次の記事 */
     "\x8E\x9F\x82\xCC\x83y\x81[\x83W\x81"
     "B\x8D\xC5\x8C\xE3\x82\xCC\x83y\x81[\x83W\x82\xC5\x82\xCD\x8E\x9F\x82\xCC\x8BL\x8E\x96"},
    RecordKinds::every,
    Redraw::page,
    &move<&Viewer::page_on>,
    TypeAhead::kept};

// " 未読に戻しました。"
constexpr HelpText kMarkedUnread = {
    " Marked unread again.",
    " \x96\xA2\x93\xC7\x82\xC9\x96\xDF\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B"};
// " 既読にしました。"
constexpr HelpText kMarkedRead = {" Marked read.",
                                  " \x8A\xF9\x93\xC7\x82\xC9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
                                  "B"};

// The record shown, read since it was shown, unread again (or read again); the viewer stays
// on it, and the key-help line says which it is now.
Outcome toggle_shown_mark(const CommandContext& c) {
  if (!marks_on(c.run) || !c.selection.record) return {};
  const int record = c.selection.record->value;
  const bool read = !record_read(c.run, record);
  mark_record(c.run, record, read);
  std::string notice = marks_notice(c.run);
  if (notice.empty())
    notice = help_line_notice(in_language(read ? kMarkedRead : kMarkedUnread, c.run.japanese));
  return {.notice = std::move(notice)};
}
const CommandRow kToggleShownMark{
    "toggle_shown_mark",
    {"mark the record shown unread again, or read",
     /* 表示中の記事を未読に戻す・既読にする */
     "\x95\x5C\x8E\xA6\x92\x86\x82\xCC\x8BL\x8E\x96\x82\xF0\x96\xA2\x93\xC7\x82\xC9\x96"
     "\xDF\x82\xB7\x81"
     "E\x8A\xF9\x93\xC7\x82\xC9\x82\xB7\x82\xE9"},
    RecordKinds::every,
    Redraw::nothing,
    &toggle_shown_mark};

const CommandRow kPageOrUnread{
    "page_or_unread",
    {"the page after; at the article's end, the next unread record",
     /* 次のページ。記事の終わりでは次の未読の記事 */
     "\x8E\x9F\x82\xCC\x83y\x81[\x83W\x81"
     "B\x8BL\x8E\x96\x82\xCC\x8FI\x82\xED\x82\xE8\x82\xC5\x82\xCD\x8E\x9F\x82\xCC\x96\xA2"
     "\x93\xC7\x82\xCC\x8BL\x8E\x96"},
    RecordKinds::every,
    Redraw::page,
    &page_or_unread,
    TypeAhead::kept};

const KeyBinding kViewerKeys[] = {
    {kKeyReturn, kLeave, kBackToTitles},
    {kKeyEsc, kLeave, kBackToTitles},
    {'q', kLeave, kBackToTitles},
    {'R', kResponse},
    {'M', kMail},
    {'D', kDownload},
    {'I', kIsh},
    {'S', kSaveRecord},
    {'|', kPipeRecord},
    {'X', kToggleShownMark},
    {kKeyUp, kScrollUp},
    {kKeyDown, kScrollDown},
    {kKeyLeft, kPageBack},
    {kKeyRollDown, kPageBack},
    {kKeyRight, kPageOn},
    {kKeyRollUp, kPageOn},
    {kKeySpace, kPageOrUnread},
    {'u', kTakeBackMarks},
    {kKeyWheelUp, kWheelUp},
    {kKeyWheelDown, kWheelDown},
    {'/',
     kSearch,
     {"search this text and the records after it", /* この本文と後の記事を検索する */
      "\x82\xB1\x82\xCC\x96{"
      "\x95\xB6\x82\xC6\x8C\xE3\x82\xCC\x8BL\x8E\x96\x82\xF0\x8C\x9F\x8D\xF5\x82\xB7\x82\xE9"}},
    {'n', kSearchNext},
    {'N', kSearchPrevious},
    {kKeyCtrlL, kRedrawScreen},
    {'?', kHelp},
};

}  // namespace

KeyMap viewer_keys() {
  return kViewerKeys;
}

void draw_article_page(TextScreen& screen, std::int64_t top, std::int64_t count,
                       std::uint8_t tab_width,
                       const std::function<std::string_view(std::int64_t)>& line) {
  screen.attr = colour::kArticleText;
  const int page_lines = screen.rows - 3;
  int i = 0;
  for (; i < page_lines && top + i < count; ++i) {
    locate(screen, 0, i + 2);
    put_text(screen, line(top + i), tab_width);
  }
  for (; i < page_lines; ++i) {
    locate(screen, 0, i + 2);
    put_text(screen, std::string(kColumns, ' '), tab_width);
  }
}

std::string viewer_help_line(std::int64_t top, std::int64_t count, int page_lines) {
  const std::int64_t last = std::min(top + page_lines, count);
  const std::string where = last >= count ? std::string("END")
                                          : std::to_string(top + 1) + "-" + std::to_string(last) +
                                                "/" + std::to_string(count) + " " +
                                                std::to_string(last * 100 / count) + "%";
  std::string_view help = kViewerHelpLine;
  help = help.substr(0, help.find_last_not_of(' ') + 1);
  help.remove_prefix(help.find_first_not_of(' '));
  // Whole entries go from the end, '/' before each (never a byte of a double-byte character).
  while (!help.empty() && help.size() + 1 + where.size() > static_cast<std::size_t>(kColumns)) {
    const std::size_t slash = help.rfind('/');
    help = help.substr(0, slash == std::string_view::npos ? 0 : slash);
  }
  std::string row(help);
  row.resize(static_cast<std::size_t>(kColumns) - std::min<std::size_t>(where.size(), kColumns),
             ' ');
  row += where;
  return row.substr(0, kColumns);
}

RecordNumber view_article(RunContext& run, const RecordView& view, RecordNumber record) {
  Viewer viewer(run, view, record);
  viewer.show_record(record);
  run_screen(viewer, run, marks_notice(run));
  return viewer.shown();
}

int view_article(RunContext& run, int record) {
  const RecordView every_record(run.index, {}, read_column(run));
  return view_article(run, every_record, RecordNumber{record}).value;
}

}  // namespace tavrin
