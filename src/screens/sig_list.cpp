#include "screens/sig_list.hpp"

#include <unistd.h>

#include <unordered_set>

#include "console/colours.hpp"
#include "console/keys.hpp"
#include "index/sig_name.hpp"
#include "platform/dos_text.hpp"
#include "platform/fatal_error.hpp"
#include "platform/file_copy.hpp"
#include "requests/responses.hpp"
#include "requests/transfers.hpp"
#include "screens/banner.hpp"
#include "screens/child_screen.hpp"
#include "screens/list_screen.hpp"
#include "screens/modal_wait.hpp"
#include "screens/notices.hpp"
#include "screens/prompts.hpp"
#include "screens/screen_commands.hpp"
#include "screens/unchanged_append.hpp"
#include "text/prefix_match.hpp"

namespace tavrin {

namespace {

constexpr std::size_t kSigListPiece = 80;
// The cells an entry fills.
constexpr std::size_t kSigEntryWidth = 80;

class SigList final : public ListScreen {
 public:
  SigList(RunContext& run, const SigEntries& entries) : ListScreen(run), entries_(entries) {}

  int count() const override { return entries_.count; }

  // The SIG list shows its entries in the file's order: a position is the entry's line.
  void draw_entry(TextScreen& screen, int row, Position entry) const override {
    screen.attr = colour::kSigEntry;
    locate(screen, 0, row);
    put_text(screen, entries_.lines[static_cast<std::size_t>(entry.value)], run_.tab());
  }
  void restore_colours(TextScreen& screen, int row, Position) const override {
    fill_attr(screen, 0, row, kColumns, colour::kSigEntry);
  }
  TextAttr bar_colour(std::optional<Position>) const override { return colour::kSigBar; }
  TextAttr text_colour() const override { return colour::kSigEntry; }
  std::string_view help_line() const override { return kSigListHelpLine; }
  // Return writes a new topic and starts the editor: a double click opens the SIG's list.
  int bar_click_key() const override { return 'L'; }
  TextAttr help_colour() const override { return colour::kSigListHelp; }
  KeyMap keys() const override { return sig_list_keys(); }
  int entry_log() const override { return position() ? log_of_entry() : -1; }

  // The log the entry under the bar came from, whose files the commands use: the first log,
  // on an empty list.
  const RunLog& entry_run_log() const { return run_.logs[position() ? log_of_entry() : 0]; }

  // The SIG name of the entry under the bar; nothing on an empty list.
  std::optional<std::string> sig_name() const {
    if (!position()) return std::nullopt;
    return sig_entry_name(entries_, position()->value);
  }

  // The SIG whose records alone the title list is to show, once L chose one.
  std::optional<std::string> chosen;

 private:
  int log_of_entry() const {
    return run_.logs.log_of_sig_line(
        entries_.file_lines[static_cast<std::size_t>(position()->value)]);
  }

  const SigEntries& entries_;
};

// The writers' setup for a request about the SIG under the bar: its log's files.
WriterSetup setup_for_entry(const CommandContext& c) {
  return writer_setup(c.run, c.state_of<SigList>().entry_run_log(), c.redraw);
}

// " の記事はありません。", after the SIG's name.
constexpr HelpText kNoRecordsOfSig = {
    " has no records.",
    " \x82\xCC\x8BL\x8E\x96\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B"};

// Back to the title list of that SIG's records, if the logs hold any.
Outcome one_sig(const CommandContext& c) {
  SigList& list = c.state_of<SigList>();
  std::optional<std::string> sig = list.sig_name();
  if (!sig) return {};
  const RecordList& index = c.run.index;
  bool any = false;
  for (int r = 0; r < index.article_count && !any; ++r)
    any = index[r].sig == *sig;
  if (!any)
    return {.notice = help_line_notice(" " + *sig +
                                       std::string(in_language(kNoRecordsOfSig, c.run.japanese)))};
  list.chosen = std::move(sig);
  return {.leave = true};
}

Outcome new_topic(const CommandContext& c) {
  const std::optional<std::string> sig = c.state_of<SigList>().sig_name();
  if (!sig) return {};
  const WriterSetup setup = setup_for_entry(c);
  return edited(c, setup, compose_message(setup, *sig, "", 1));
}

Outcome upload(const CommandContext& c) {
  const std::optional<std::string> sig = c.state_of<SigList>().sig_name();
  if (!sig) return {};
  const std::optional<std::string> typed =
      ask_file_name(c.run.screen, c.run.console, c.redraw, c.run.history);
  if (!typed) return {.acted = true};
  const WriterSetup setup = setup_for_entry(c);
  return edited(c, setup, request_upload(setup, *sig, *typed));
}

// The old program had the command processor copy the file, with the paths put into the
// command line as they stood, so that a name could run commands: the copy is made here, and a
// copy that fails ends the run with the file message, as the quote file's does.
Outcome copy_sig_list(const CommandContext& c) {
  FileFailure failure;
  const int from = c.run.work_files.open_descriptor(kSigListFileName, failure);
  if (from < 0) fatal_error(kFatalFileNotOpened, failure);
  const bool copied =
      copy_to_file(from, c.state_of<SigList>().entry_run_log().paths.sig_list_copy, failure);
  ::close(from);
  if (!copied) fatal_error(kFatalFileNotOpened, failure);
  return {};
}

const CommandRow kNewTopic{"new_topic",
                           {"start a new topic in the SIG",
                            /* SIGに新しい話題を書く */ "SIG\x82\xC9\x90V\x82\xB5\x82\xA2\x98"
                                                        "b\x91\xE8\x82\xF0\x8F\x91\x82\xAD"},
                           RecordKinds::every,
                           Redraw::page,
                           &new_topic};
const CommandRow kUpload{
    "upload",
    {"request an upload to the SIG",
     /* SIGへのアップロードを頼む */ "SIG\x82\xD6\x82\xCC\x83"
                                     "A\x83"
                                     "b\x83v\x83\x8D\x81[\x83h\x82\xF0\x97\x8A\x82\xDE"},
    RecordKinds::every,
    Redraw::page,
    &upload};
const CommandRow kOneSig{
    "one_sig",
    {"the title list of the SIG's records alone",
     /* そのSIGの記事だけの一覧を出す */ "\x82\xBB\x82\xCCSIG\x82\xCC\x8BL\x8E\x96\x82\xBE\x82"
                                         "\xAF\x82\xCC\x88\xEA\x97\x97\x82\xF0\x8Fo\x82\xB7"},
    RecordKinds::every,
    Redraw::nothing,
    &one_sig};
const CommandRow kCopySigList{
    "copy_sig_list",
    {"copy the SIG list into the current directory",
     /* SIG一覧を今のディレクトリに写す */ "SIG\x88\xEA\x97\x97\x82\xF0\x8D\xA1\x82\xCC\x83"
                                           "f\x83"
                                           "B\x83\x8C\x83N\x83g\x83\x8A\x82\xC9\x8E\xCA\x82\xB7"},
    RecordKinds::every,
    Redraw::nothing,
    &copy_sig_list};

// / and the mouse work without being named on the key-help line; so do the keys the old
// program did not have.
const KeyBinding kSigListKeys[] = {
    {kKeyTab, kLeave, kBackToTitles},
    {kKeyEsc, kLeave, kBackToTitles},
    {'q', kLeave, kBackToTitles},
    {kKeyReturn, kNewTopic},
    {'E', kNewTopic},
    {'U', kUpload},
    {'L', kOneSig},
    {'/', kCopySigList},
    {kKeyUp, kBarUp},
    {kKeyDown, kBarDown},
    {kKeyLeft, kBarPageUp},
    {kKeyRollDown, kBarPageUp},
    {kKeyRight, kBarPageDown},
    {kKeyRollUp, kBarPageDown},
    {kKeyCtrlL, kRedrawScreen},
    {kKeyWheelUp, kListWheelUp},
    {kKeyWheelDown, kListWheelDown},
    {kKeyClick,
     kListClick,
     {"the bar to the row clicked; on the bar, as L",
      /* クリックした行へバーを移す。バーの行なら L と同じ */
      "\x83N\x83\x8A\x83"
      "b\x83N\x82\xB5\x82\xBD\x8Ds\x82\xD6\x83o\x81[\x82\xF0\x88\xDA\x82\xB7\x81"
      "B\x83o\x81[\x82\xCC\x8Ds\x82\xC8\x82\xE7 L \x82\xC6\x93\xAF\x82\xB6"}},
    {'?', kHelp},
};

}  // namespace

SigEntries read_sig_entries(DosTextReader& file) {
  SigEntries entries;
  // The lines met so far, listed or dropped: the same line again (each log repeats the SIG
  // header lines of its SIGs) is told at once, and only a line not met before is compared
  // with the entries.
  std::unordered_set<std::string> met;
  for (int file_line = 0;; ++file_line) {
    const TextPiece piece = file.read_piece(kSigListPiece);
    if (piece.at_end) break;
    const std::string_view line = piece_line(piece);
    if (!met.emplace(line).second) continue;
    bool listed = false;
    for (std::size_t i = 0; i < entries.lines.size() && !listed; ++i)
      listed = prefix_match(entries.lines[i], line);
    if (listed) continue;
    std::string entry(line.substr(0, kSigEntryWidth));
    entry.resize(kSigEntryWidth, ' ');
    entries.lines.push_back(std::move(entry));
    entries.lengths.push_back(line.size());
    entries.file_lines.push_back(file_line);
    ++entries.count;
  }
  return entries;
}

KeyMap sig_list_keys() {
  return kSigListKeys;
}

std::string sig_entry_name(const SigEntries& entries, int entry) {
  const auto at = static_cast<std::size_t>(entry);
  return sig_name_of(std::string_view(entries.lines[at]).substr(0, entries.lengths[at]));
}

std::optional<std::string> sig_list_screen(RunContext& run) {
  FileFailure failure;
  std::optional<DosTextReader> file = run.work_files.open_file(kSigListFileName, failure);
  std::optional<SigEntries> entries;
  if (file) entries = read_sig_entries(*file);
  if (!entries) {
    TextScreen& screen = run.screen;
    const auto draw = [&] {
      clear_screen(screen);
      screen.attr = colour::kSigListMissing;
      locate(screen, 8, 5);
      put_text(screen, kSigListMissing, run.tab());
    };
    draw();
    while (modal_key(screen, run.console, {}, draw) == kKeyResize) {
    }
    draw_banner(run);
    entries = SigEntries{};
  }
  SigList list(run, *entries);
  run_screen(list, run);
  return std::move(list.chosen);
}

}  // namespace tavrin
