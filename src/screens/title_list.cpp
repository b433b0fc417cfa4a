#include "screens/title_list.hpp"

#include <optional>

#include "console/colours.hpp"
#include "console/keys.hpp"
#include "screens/article_viewer.hpp"
#include "screens/list_screen.hpp"
#include "screens/record_commands.hpp"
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
  explicit TitleList(RunContext& run) : ListScreen(run) {}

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
  TextAttr text_colour() const override { return colour::kSigArticle; }
  std::string_view help_line() const override { return kTitleHelpLine; }
  TextAttr help_colour() const override { return colour::kTitleListHelp; }
  KeyMap keys() const override { return title_list_keys(); }
  bool on_telegram() const override {
    return entry() >= 0 && record_kind(run_.index[entry()]) == RecordKind::telegram;
  }

  // The bar goes to the record found, turning the page as needed; nothing found leaves it
  // where it was and says so until the next key.
  Outcome find(SearchDirection direction, bool) override {
    const int from = entry();
    if (std::optional<int> found = find_record(run_, from, run_.search_text, direction)) {
      const bool wrapped = direction == SearchDirection::forward ? *found <= from : *found >= from;
      return {.redraw = true,
              .show = *found,
              .notice = wrapped ? wrapped_notice(run_.search_text, direction) : std::string()};
    }
    return {.notice = not_found_notice(run_.search_text)};
  }
};

Outcome view(const CommandContext& c) {
  if (c.entry < 0) return {};
  return {.acted = true, .show = view_article(c.run, c.entry)};
}

Outcome sig_list(const CommandContext& c) {
  sig_list_screen(c.run);
  return {.acted = true};
}

const CommandRow kView{
    "view",
    {"read the article", /* 記事を読む */ "\x8BL\x8E\x96\x82\xF0\x93\xC7\x82\xDE"},
    true,
    Redraw::page,
    &view};
const CommandRow kSigList{
    "sig_list",
    {"list the SIGs of the log",
     /* ログのSIG一覧を出す */ "\x83\x8D\x83O\x82\xCCSIG\x88\xEA\x97\x97\x82\xF0\x8Fo\x82\xB7"},
    false,
    Redraw::page,
    &sig_list};

// SPACE, I, S, |, the two HOME/CLR keys, the cursor keys and the mouse work without being
// named on the key-help line; so does /.
const KeyBinding kTitleListKeys[] = {
    {kKeyTab, kSigList},
    {kKeyReturn, kView},
    {kKeyEsc, kLeave, kLeaveTavrin},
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
    {kKeyRight, kBarPageDown},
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
    {'?', kHelp},
};

}  // namespace

KeyMap title_list_keys() {
  return kTitleListKeys;
}

void title_list_loop(RunContext& run) {
  TitleList list(run);
  run_screen(list, run);
}

}  // namespace tavrin
