/*
 * Keeps the read marks of records: tells whether a record is read, sets and takes back marks,
 * finds the next unread record and words the notices about the marks' file. A mark is stored under
 * the base name of the record's log and the record's identity, not under its number in the index.
 * Each change is saved at once and pushed on a list in the run, from which the take-back command
 * pops the latest. Marks are off when the run has no marks object, and then the functions do
 * nothing and return empty results. While another holder has the lock of the state file, saving is
 * tried again as the screen waits for a key.
 */
#include "screens/record_marks.hpp"

#include <algorithm>
#include <cstring>

#include "console/text_screen.hpp"
#include "index/record_identity.hpp"
#include "platform/file_names.hpp"
#include "screens/notices.hpp"

namespace tavrin {

namespace {

// " 既読の記録が読めません。書き換えずにおきます: "
constexpr HelpText kMarksUnreadable = {
    " Read marks unreadable, left alone: ",
    " \x8A\xF9\x93\xC7\x82\xCC\x8BL\x98^\x82\xAA\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\x8F\x91\x82\xAB\x8A\xB7\x82\xA6\x82\xB8\x82\xC9\x82\xA8\x82\xAB\x82\xDC\x82\xB7: "};
// " 既読の記録ではありません。書き換えずにおきます: "
constexpr HelpText kMarksNotUnderstood = {
    " Not read marks, left alone: ",
    " \x8A\xF9\x93\xC7\x82\xCC\x8BL\x98^\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
    "\x81"
    "B\x8F\x91\x82\xAB\x8A\xB7\x82\xA6\x82\xB8\x82\xC9\x82\xA8\x82\xAB\x82\xDC\x82\xB7: "};
// " 既読の記録を保存できません: "
constexpr HelpText kMarksNotSaved = {
    " Read marks not saved: ",
    " \x8A\xF9\x93\xC7\x82\xCC\x8BL\x98^\x82\xF0\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9"
    "\x82\xF1: "};
// " 既読の記録を置く場所がありません（XDG_STATE_HOME も HOME もありません）"
constexpr HelpText kMarksNoPlace = {
    " No place for read marks (neither XDG_STATE_HOME nor HOME is set)",
    " \x8A\xF9\x93\xC7\x82\xCC\x8BL\x98^\x82\xF0\x92u\x82\xAD\x8F\xEA\x8F\x8A\x82\xAA\x82\xA0\x82"
    "\xE8\x82\xDC\x82\xB9\x82\xF1\x81iXDG_STATE_HOME \x82\xE0 HOME \x82\xE0\x82\xA0\x82\xE8\x82"
    "\xDC\x82\xB9\x82\xF1\x81j"};

// " 既読の記録が大きすぎます。読まずにおきます: "
constexpr HelpText kMarksTooLarge = {
    " Read marks too large, not read: ",
    " \x8A\xF9\x93\xC7\x82\xCC\x8BL\x98^"
    "\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81"
    "B\x93\xC7\x82\xDC\x82\xB8\x82\xC9\x82\xA8\x82\xAB\x82\xDC\x82\xB7: "};
// " 既読の記録の場所が安全ではありません。この実行だけ覚えます: "
constexpr HelpText kMarksPlaceRefused = {
    " Read marks' place unsafe, kept for this run: ",
    " \x8A\xF9\x93\xC7\x82\xCC\x8BL\x98^"
    "\x82\xCC\x8F\xEA\x8F\x8A\x82\xAA\x88\xC0\x91S\x82\xC5\x82\xCD\x82"
    "\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\x82\xB1\x82\xCC\x8E\xC0\x8Ds\x82\xBE\x82\xAF\x8Ao\x82\xA6\x82\xDC\x82\xB7: "};

// " 既読の印の変更を取り消しました。記事数: ", before the number of records.
constexpr HelpText kMarksTakenBack = {
    " Change of marks taken back, records: ",
    " \x8A\xF9\x93\xC7\x82\xCC\x88\xF3\x82\xCC\x95\xCF\x8DX\x82\xF0\x8E\xE6\x82\xE8\x8F\xC1\x82"
    "\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\x8BL\x8E\x96\x90\x94: "};
// " 取り消す既読の印の変更はありません。"
constexpr HelpText kNoMarksToTakeBack = {
    " No change of marks to take back.",
    " \x8E\xE6\x82\xE8\x8F\xC1\x82\xB7\x8A\xF9\x93\xC7\x82\xCC\x88\xF3\x82\xCC\x95\xCF\x8DX\x82"
    "\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B"};

// The row's width as an unsigned number, to be compared with string sizes. Check the size before
// subtracting it from this, since the result would wrap around instead of going below zero.
constexpr std::size_t kWidth = kColumns;

// How often the lock of a state file is tried again while the screen waits for a key.
constexpr int kLockRetryMs = 200;

// A path in at most room bytes: the whole of it, or its last components after "...".
std::string path_in(std::string_view path, std::size_t room) {
  if (path.size() <= room) return std::string(path);
  // A '/' is never the second byte of a double-byte character, in Shift-JIS or UTF-8.
  std::size_t from = path.size() - std::min(path.size(), room > 3 ? room - 3 : 0);
  // The cut moves forward to the next '/', so that only whole components remain. With room 15,
  // "/home/u/.local/state/tavrin" (27 bytes) is searched from byte 15, finds the '/' at 20 and
  // becomes ".../tavrin".
  const std::size_t slash = path.find('/', from);
  if (slash == std::string_view::npos) return "..." + std::string(last_component(path));
  return "..." + std::string(path.substr(slash));
}

// All four fields must match, so a record that shares only the telegram marker can still be
// marked.
bool placeholder_record(const ArticleRecord& record) {
  return record.line_no == 0 && record.log_pos == 0 && record.sig == kTelegramMarker &&
         record.handle == kPlaceholderHandle;
}

// The order matters: the range is tested before the index is read. Numbers run from 0 to
// article_count - 1, so -1 for "no record" is refused too.
bool markable(const RunContext& run, int record) {
  return marks_on(run) && record >= 0 && record < run.index.article_count &&
         !placeholder_record(run.index[record]);
}

}  // namespace

bool marks_on(const RunContext& run) {
  return run.marks != nullptr;
}

// Does not test the number; the callers here ask markable first. The result is a view, so it must
// not outlive the run's logs.
std::string_view marks_base_name(const RunContext& run, int record) {
  return run.log_of(run.index[record]).names.log_base_name;
}

bool record_read(const RunContext& run, int record) {
  // Without marks, or for a number outside the index or the placeholder, the answer is unread.
  if (!markable(run, record)) return false;
  return run.marks->is_read(marks_base_name(run, record), identity_of(run.index[record]));
}

namespace {

// Sets the marks of the records, writes them once, and keeps what they were before as one
// change for u; the number of records whose mark changed.
std::size_t set_marks(RunContext& run, std::span<const RecordNumber> numbers, bool read) {
  if (!marks_on(run)) return 0;
  MarkChange change;
  for (const RecordNumber number : numbers) {
    const int record = number.value;
    if (!markable(run, record)) continue;
    if (run.marks->set_read(marks_base_name(run, record), identity_of(run.index[record]), read)) {
      // set_read tells whether the mark changed, so the earlier value must be the opposite of
      // read. A record listed twice changes only once and gets one entry.
      change.before.push_back({number, !read});
    }
  }
  // Counted before the move below, which leaves the change without its entries.
  const std::size_t changed = change.before.size();
  // Nothing is saved or pushed when no mark changed, so the take-back command never meets an empty
  // change.
  if (changed == 0) return 0;
  run.marks->save();
  run.mark_changes.push_back(std::move(change));
  return changed;
}

}  // namespace

bool mark_record(RunContext& run, int record, bool read) {
  // A local makes a span of one record; it only has to live until set_marks returns.
  const RecordNumber number{record};
  return set_marks(run, std::span(&number, 1), read) != 0;
}

void mark_records(RunContext& run, std::span<const RecordNumber> numbers, bool read) {
  set_marks(run, numbers, read);
}

std::optional<MarkChange> take_back_mark_change(RunContext& run) {
  // Also guards back(), which must not be called on an empty vector.
  if (!marks_on(run) || run.mark_changes.empty()) return std::nullopt;
  MarkChange change = std::move(run.mark_changes.back());
  run.mark_changes.pop_back();
  for (const MarkChange::Before& before : change.before) {
    const int record = before.record.value;
    if (!markable(run, record)) continue;
    // Set directly and not through set_marks, which would push the reversal as a new change; a
    // second take-back then goes on to the change before this one.
    run.marks->set_read(marks_base_name(run, record), identity_of(run.index[record]), before.read);
  }
  run.marks->save();
  return change;
}

ReadColumn read_column(const RunContext& run) {
  if (!marks_on(run)) return {};
  // Holds the run by reference and asks at each call, so the column follows later changes of the
  // marks. The run must outlive it.
  return [&run](RecordNumber record) { return record_read(run, record.value); };
}

std::string marks_notice(RunContext& run) {
  if (!marks_on(run)) return {};
  const std::optional<MarksTrouble> trouble = run.marks->take_trouble();
  if (!trouble) return {};
  std::string text;
  switch (trouble->kind) {
    case MarksTrouble::Kind::unreadable:
      text = in_language(kMarksUnreadable, run.japanese);
      break;
    case MarksTrouble::Kind::not_understood:
      text = in_language(kMarksNotUnderstood, run.japanese);
      break;
    case MarksTrouble::Kind::too_large:
      text = in_language(kMarksTooLarge, run.japanese);
      break;
    case MarksTrouble::Kind::not_saved:
      text = in_language(kMarksNotSaved, run.japanese);
      break;
    case MarksTrouble::Kind::refused_place:
      text = in_language(kMarksPlaceRefused, run.japanese);
      break;
    case MarksTrouble::Kind::no_place:
      // There is no path to add in this case, so the text goes out as it is.
      return help_line_notice(in_language(kMarksNoPlace, run.japanese));
  }
  // The file's name and why, in the terminal's codeset: the whole path would not fit the row
  // (the manual page and the message at the end of the run name it). A trouble of the state
  // directory itself names the directory, cut from its start where the row is short.
  const FileFailure& failure = trouble->failure;
  std::string path = failure.path;
  // Taken before the slash is removed, because the ending is what tells a directory from a file.
  // The slash then goes, except for "/" alone, so that the path ends in a name.
  const bool directory = path.ends_with('/') || trouble->kind == MarksTrouble::Kind::refused_place;
  if (path.size() > 1 && path.ends_with('/')) path.pop_back();
  if (trouble->kind == MarksTrouble::Kind::not_understood) {
    // "BBS.marks 3行目"
    text += run.console.sjis_from_terminal(std::string(last_component(path))) + " " +
            std::to_string(trouble->line) + "\x8Ds\x96\xDA";
  } else if (trouble->kind == MarksTrouble::Kind::refused_place) {
    text += run.console.sjis_from_terminal(path_in(path, kWidth - text.size()));
  } else {
    // An error number and a reason may both be given; they are then joined by "; ". Zero means no
    // system error, and strerror would give a misleading text for it.
    std::string why = failure.error != 0 ? std::strerror(failure.error) : std::string();
    if (!why.empty() && !failure.reason.empty()) why += "; ";
    why += failure.reason;
    std::string name = directory ? path : std::string(last_component(path));
    const std::size_t fixed = text.size() + 2 + why.size();
    // The 2 in fixed is for ": ". English " Read marks not saved: " has 23 bytes; with a 17-byte
    // reason fixed is 42, which leaves 38 for the directory. When the reason fills the row, 8 is
    // used so that the subtraction cannot wrap.
    if (directory) name = path_in(name, fixed < kWidth ? kWidth - fixed : 8);
    text += run.console.sjis_from_terminal(name + ": " + why);
  }
  return help_line_notice(text);
}

std::string marks_waiting_notice(const RunContext& run) {
  if (!marks_on(run) || !run.marks->busy()) return {};
  for (const FileFailure& failure : run.marks->unsaved()) {
    // The first failure that names a file is enough for the row; when none does, the text stands
    // alone.
    if (failure.path.empty()) continue;
    return help_line_notice(
        std::string(in_language(kMarksWaitForLock, run.japanese)) +
        run.console.sjis_from_terminal(std::string(last_component(failure.path))));
  }
  return help_line_notice(in_language(kMarksWaitForLock, run.japanese));
}

bool retry_marks_while_idle(RunContext& run) {
  if (!marks_on(run) || !run.marks->busy()) return false;
  // The wait below draws nothing, so what is on the screen must be shown before it starts.
  run.console.present(run.screen);
  while (run.marks->busy()) {
    // Input ends the wait at once and is left to the caller. True is returned only after a retry
    // succeeded, so the caller can tell that from a key.
    if (run.console.wait_for_input(kLockRetryMs)) return false;
    if (run.marks->retry()) return true;
  }
  return false;
}

std::optional<NextUnread> next_unread(int count, int from,
                                      const std::function<bool(int position)>& read) {
  // With from at -1 all positions are tried from 0 on; otherwise from itself is left out. For
  // count 5 and from 3 the order is 4, 0, 1, 2, and the last three carry true for having passed
  // the end. A count of 0 never enters the loop, so the remainder is not taken by zero.
  for (int step = 1; step <= count - (from >= 0 ? 1 : 0); ++step) {
    const int position = (from + step) % count;
    if (!read(position)) return NextUnread{position, from >= 0 && position < from};
  }
  return std::nullopt;
}

std::optional<NextUnread> next_unread(const RecordView& view, int from) {
  // Positions are places in the view's order, so each is turned into its record before the read
  // column is asked.
  return next_unread(view.size(), from,
                     [&](int at) { return view.columns(view.record_at(Position{at})).read; });
}

namespace {

Outcome take_back_marks(const CommandContext& c) {
  if (!marks_on(c.run)) return {};
  const std::optional<MarkChange> change = take_back_mark_change(c.run);
  if (!change) return {.notice = help_line_notice(in_language(kNoMarksToTakeBack, c.run.japanese))};
  // Trouble in saving goes before the count, as the row holds one notice.
  std::string notice = marks_notice(c.run);
  if (notice.empty()) {
    notice = help_line_notice(std::string(in_language(kMarksTakenBack, c.run.japanese)) +
                              std::to_string(change->before.size()));
  }
  // The row below asks for no redraw, so a change that was taken back asks for it here; with
  // nothing to take back only the notice appears.
  return {.redraw = true, .notice = std::move(notice)};
}

}  // namespace

const CommandRow kTakeBackMarks{
    "take_back_marks",
    {"take back the last change of read marks",
     /* 既読の印の最後の変更を取り消す */
     "\x8A\xF9\x93\xC7\x82\xCC\x88\xF3\x82\xCC\x8D\xC5\x8C\xE3\x82\xCC\x95\xCF\x8DX\x82\xF0\x8E"
     "\xE6\x82\xE8\x8F\xC1\x82\xB7"},
    RecordKinds::every,
    Redraw::nothing,
    &take_back_marks};

}  // namespace tavrin
