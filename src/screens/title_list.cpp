#include "screens/title_list.hpp"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/colours.hpp"
#include "console/keys.hpp"
#include "index/record_view.hpp"
#include "screens/article_viewer.hpp"
#include "screens/banner.hpp"
#include "screens/list_screen.hpp"
#include "screens/notices.hpp"
#include "screens/record_commands.hpp"
#include "screens/record_marks.hpp"
#include "screens/screen_commands.hpp"
#include "screens/search.hpp"
#include "screens/sig_list.hpp"

namespace tavrin {

void show_empty_index(ArticleIndex& index) {
  ArticleRecord placeholder;
  placeholder.sig = kTelegramMarker;
  placeholder.num = "-----";
  placeholder.date = "--/--/--";
  placeholder.time = "--:--:--";
  placeholder.sender_id = "--------";
  placeholder.handle = kPlaceholderHandle;
  // "★ ログが１つもありません ★"
  placeholder.title =
      "\x81\x9A \x83\x8D\x83O\x82\xAA\x82P\x82\xC2\x82\xE0\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1 "
      "\x81\x9A";
  index.append(std::move(placeholder));
}

namespace {

// " 一覧の記事をすべて既読にしますか？  [Y]:はい/[他のキー]:いいえ"
constexpr HelpText kCatchUpQuestion = {
    " Mark every record of the list read?  [Y]:yes/[other keys]:no",
    " \x88\xEA\x97\x97\x82\xCC\x8BL\x8E\x96\x82\xF0\x82\xB7\x82\xD7\x82\xC4\x8A\xF9\x93\xC7\x82"
    "\xC9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H  [Y]:\x82\xCD\x82\xA2/[\x91\xBC\x82\xCC\x83L\x81["
    "]:\x82\xA2\x82\xA2\x82\xA6"};

// The records as the list shows them: every record, or those of the SIG the banner names,
// in the log's order or in thread order.
class TitleList final : public ListScreen {
 public:
  explicit TitleList(RunContext& run) : ListScreen(run) { arrange(); }

  int count() const override { return view_.size(); }
  std::optional<RecordNumber> record() const override {
    const std::optional<Position> at = position();
    if (!at) return std::nullopt;
    return view_.record_at(*at);
  }
  // The records shown, in their order: the order the viewer steps through.
  const RecordView* view() const override { return &view_; }
  const RecordView& records() const { return view_; }

  void draw_entry(TextScreen& screen, int row, Position at) const override {
    const RecordNumber r = view_.record_at(at);
    draw_title_line(screen, row, run_.index[r.value], run_.tab(), marks_of(r), page_columns());
  }
  void restore_colours(TextScreen& screen, int row, Position at) const override {
    const RecordNumber r = view_.record_at(at);
    restore_title_colours(screen, row, run_.index[r.value], marks_of(r), page_columns());
  }
  // The title takes the columns of a wider terminal.
  int page_columns() const override { return run_.screen.columns; }
  TextAttr bar_colour(std::optional<Position> at) const override {
    if (!at) return tavrin::bar_colour(RecordKind::sig_article);
    return tavrin::bar_colour(record_kind(run_.index[view_.record_at(*at).value]));
  }
  TextAttr text_colour() const override { return colour::kSigArticle; }
  std::string_view help_line() const override {
    return one_sig() ? kOneSigHelpLine : kTitleHelpLine;
  }
  TextAttr help_colour() const override { return colour::kTitleListHelp; }
  KeyMap keys() const override { return title_list_keys(); }
  // X, C, J and u work on the read marks alone.
  bool key_works(int key) const override {
    return marks_on(run_) || (key != 'X' && key != 'C' && key != 'J' && key != 'u');
  }
  int entry_log() const override { return record() ? run_.index[record()->value].log : -1; }

  bool show(RecordNumber r) override {
    const std::optional<Position> at = view_.position_of(r);
    return at && show_position(*at);
  }

  // The bar goes to the record found, turning the page as needed; nothing found leaves it
  // where it was and says so until the next key.
  Outcome find(SearchDirection direction, bool) override {
    const std::optional<RecordNumber> current = record();
    std::optional<RecordNumber> found;
    if (current) found = find_record(run_, view_, *current, run_.search_text, direction);
    if (!found) return {.notice = not_found_notice(run_.search_text, run_.japanese)};
    const Position from = *position();
    const Position at = *view_.position_of(*found);
    const bool wrapped = direction == SearchDirection::forward ? at <= from : at >= from;
    return {.redraw = true,
            .show = *found,
            .notice = wrapped ? wrapped_notice(run_.search_text, direction, run_.japanese)
                              : std::string()};
  }

  // The records of one SIG alone, or all of them again (an empty name); the bar stays on its
  // record where the list still shows it.
  void show_sig(std::string sig) {
    const std::optional<RecordNumber> current = record();
    run_.shown_sig = std::move(sig);
    draw_banner(run_);
    rearrange(current);
  }
  bool one_sig() const { return !run_.shown_sig.empty(); }

  void toggle_threads() {
    threads_ = !threads_;
    rearrange(record());
  }

  // The bar stays on its record where the logs read again still hold it, else on the row it
  // stood on; the order (the log's or the threads'), and the SIG shown alone, stay.
  bool follow_rereading(std::size_t since) override {
    const int current = record() ? run_.record_now(record()->value, since) : -1;
    const int position = position_on_bar();
    arrange();
    if (current >= 0) {
      keep_bar_on_record(RecordNumber{current});
    } else if (count() > 0) {
      keep_bar_on(Position{std::min(position, count() - 1)});
    }
    return true;
  }

 private:
  void arrange() {
    std::vector<ViewStage> stages;
    if (!run_.shown_sig.empty()) stages.push_back(only_sig(run_.shown_sig));
    if (threads_) stages.push_back(in_thread_order());
    view_ = RecordView(run_.index, stages, read_column(run_));
  }
  void rearrange(std::optional<RecordNumber> current) {
    arrange();
    keep_bar_on_record(current);
  }
  // The bar on the record where the view shows it, else on the first.
  void keep_bar_on_record(std::optional<RecordNumber> r) {
    std::optional<Position> at;
    if (r) at = view_.position_of(*r);
    keep_bar_on(at.value_or(Position{0}));
  }
  int position_on_bar() const { return position() ? position()->value : 0; }

  TitleMarks marks_of(RecordNumber record) const {
    const RecordColumns columns = view_.columns(record);
    return {columns.read, columns.reply};
  }

  RecordView view_;
  bool threads_ = false;
};

Outcome view(const CommandContext& c) {
  if (!c.selection.record) return {};
  return {.acted = true,
          .show = view_article(c.run, c.state_of<TitleList>().records(), *c.selection.record)};
}

Outcome sig_list(const CommandContext& c) {
  if (std::optional<std::string> sig = sig_list_screen(c.run)) {
    c.state_of<TitleList>().show_sig(std::move(*sig));
  }
  return {.acted = true};
}

// In the list of one SIG, back to every record; else the end of the run.
Outcome leave_or_all(const CommandContext& c) {
  TitleList& list = c.state_of<TitleList>();
  if (!list.one_sig()) return {.leave = true};
  list.show_sig({});
  return {.redraw = true};
}

// The bar goes on to the next record after it (RESOLVE=OFF: it stays); on the last it stays.
Outcome toggle_mark(const CommandContext& c) {
  if (!marks_on(c.run) || !c.selection.record) return {};
  const int record = c.selection.record->value;
  mark_record(c.run, record, !record_read(c.run, record));
  Outcome outcome{.redraw = true, .notice = marks_notice(c.run)};
  const TitleList& list = c.state_of<TitleList>();
  const int next = list.position()->value + 1;
  if (c.run.config.resolve && next < list.records().size())
    outcome.show = list.records().record_at(Position{next});
  return outcome;
}

Outcome catch_up(const CommandContext& c) {
  if (!marks_on(c.run) || !c.selection.record) return {};
  if (!ask_yes(c.run, c.redraw, in_language(kCatchUpQuestion, c.run.japanese),
               colour::kTitleListHelp)) {
    return {};
  }
  mark_records(c.run, c.state_of<TitleList>().records().records(), true);
  return {.redraw = true, .notice = marks_notice(c.run)};
}

Outcome next_unread_record(const CommandContext& c) {
  if (!marks_on(c.run) || !c.selection.record) return {};
  const TitleList& list = c.state_of<TitleList>();
  const RecordView& shown = list.records();
  const std::optional<NextUnread> next = next_unread(shown, list.position()->value);
  if (!next) return {.notice = help_line_notice(in_language(kNoOtherUnread, c.run.japanese))};
  return {.redraw = true,
          .show = shown.record_at(Position{next->position}),
          .notice = next->wrapped ? help_line_notice(in_language(kUnreadFromTheTop, c.run.japanese))
                                  : std::string()};
}

Outcome threads(const CommandContext& c) {
  c.state_of<TitleList>().toggle_threads();
  return {.redraw = true};
}

const CommandRow kView{
    "view",
    {"read the article", /* 記事を読む */ "\x8BL\x8E\x96\x82\xF0\x93\xC7\x82\xDE"},
    RecordKinds::not_telegrams,
    Redraw::page,
    &view};
const CommandRow kSigList{
    "sig_list",
    {"list the SIGs of the log",
     /* ログのSIG一覧を出す */ "\x83\x8D\x83O\x82\xCCSIG\x88\xEA\x97\x97\x82\xF0\x8Fo\x82\xB7"},
    RecordKinds::every,
    Redraw::page,
    &sig_list};
const CommandRow kLeaveOrAll{
    "leave_or_all",
    {"leave TAVRIN; in the list of one SIG, back to every record",
     /* TAVRINを終了する。SIG一つの一覧では全体の一覧に戻る */
     "TAVRIN\x82\xF0\x8FI\x97\xB9\x82\xB7\x82\xE9\x81"
     "BSIG\x88\xEA\x82\xC2\x82\xCC\x88\xEA\x97\x97\x82\xC5\x82\xCD\x91S\x91\xCC\x82\xCC\x88\xEA"
     "\x97\x97\x82\xC9\x96\xDF\x82\xE9"},
    RecordKinds::every,
    Redraw::nothing,
    &leave_or_all};
const CommandRow kToggleMark{"toggle_mark",
                             {"mark the record read, or unread again, and go on to the next",
                              /* 既読の印をつける・外して次の記事へ */
                              "\x8A\xF9\x93\xC7\x82\xCC\x88\xF3\x82\xF0\x82\xC2\x82\xAF\x82\xE9\x81"
                              "E\x8AO\x82\xB5\x82\xC4\x8E\x9F\x82\xCC\x8BL\x8E\x96\x82\xD6"},
                             RecordKinds::every,
                             Redraw::nothing,
                             &toggle_mark};
const CommandRow kCatchUp{
    "catch_up",
    {"mark every record of the list read, after a question",
     /* 一覧の記事をすべて既読にする */ "\x88\xEA\x97\x97\x82\xCC\x8BL\x8E\x96\x82\xF0\x82\xB7\x82"
                                        "\xD7\x82\xC4\x8A\xF9\x93\xC7\x82\xC9\x82\xB7\x82\xE9"},
    RecordKinds::every,
    Redraw::nothing,
    &catch_up};
const CommandRow kNextUnread{
    "next_unread",
    {"the bar to the next unread record",
     /* 次の未読の記事へ */ "\x8E\x9F\x82\xCC\x96\xA2\x93\xC7\x82\xCC\x8BL\x8E\x96\x82\xD6"},
    RecordKinds::every,
    Redraw::nothing,
    &next_unread_record,
    TypeAhead::kept};
const CommandRow kThreads{
    "threads",
    {"thread order or the log's order",
     /* スレッド順とログの順を切り替える */
     "\x83X\x83\x8C\x83"
     "b\x83h\x8F\x87\x82\xC6\x83\x8D\x83O\x82\xCC\x8F\x87\x82\xF0\x90\xD8\x82\xE8\x91\xD6\x82\xA6"
     "\x82\xE9"},
    RecordKinds::every,
    Redraw::nothing,
    &threads};

// SPACE, I, S, |, the two HOME/CLR keys, the cursor keys and the mouse work without being
// named on the key-help line; so do / and the keys the old program did not have.
const KeyBinding kTitleListKeys[] = {
    {kKeyTab, kSigList},
    {kKeyReturn, kView},
    {kKeyEsc, kLeaveOrAll},
    {'q', kLeaveOrAll},
    {kKeySpace, kHeaderBox},
    {'B', kBmail},
    {'D', kDownload},
    {'E', kNewMessage},
    {'I', kIsh},
    {'M', kMail},
    {'R', kResponse},
    {'S', kSaveRecord},
    {'|', kPipeRecord},
    {kKeyHomeClr, kUserCommand1},
    {kKeyShiftHomeClr, kUserCommand2},
    {kKeyUp, kBarUp},
    {kKeyDown, kBarDown},
    {kKeyLeft, kBarPageUp},
    {kKeyRollDown, kBarPageUp},
    {kKeyRight, kBarPageDown},
    {kKeyRollUp, kBarPageDown},
    {'X', kToggleMark},
    {'C', kCatchUp},
    {'u', kTakeBackMarks},
    {'J', kNextUnread},
    {'T', kThreads},
    {kKeyWheelUp, kListWheelUp},
    {kKeyWheelDown, kListWheelDown},
    {kKeyClick, kListClick},
    {'/',
     kSearch,
     {"search the records' names, titles and texts", /* 記事の名前・題名・本文を検索する */
      "\x8BL\x8E\x96\x82\xCC\x96\xBC\x91O\x81"
      "E\x91\xE8\x96\xBC\x81"
      "E\x96{\x95\xB6\x82\xF0\x8C\x9F\x8D\xF5\x82\xB7\x82\xE9"}},
    {'n', kSearchNext},
    {'N', kSearchPrevious},
    {kKeyCtrlL, kRedrawScreen},
    {'?', kHelp},
};

}  // namespace

KeyMap title_list_keys() {
  return kTitleListKeys;
}

void title_list_loop(RunContext& run, std::string first_notice) {
  TitleList list(run);
  // The marks of the records' logs are read now: a state file that cannot be read says so
  // on the first key-help line, or after the notice of logs cut, on the next that tells the
  // marks' troubles.
  // One state file serves every record of a base name: each is read once, not looked up
  // record by record (which took as long as making the list of a year of logs).
  if (marks_on(run)) {
    for (int log = 0; log < run.index.log_count(); ++log) {
      if (run.index.log_index(log).article_count > 0)
        run.marks->load(run.logs[log].names.log_base_name);
    }
  }
  // The banner of the loading message did not yet say that a log was cut.
  if (run.records_cut_at > 0) draw_banner(run);
  run_screen(list, run, first_notice.empty() ? marks_notice(run) : std::move(first_notice));
}

}  // namespace tavrin
