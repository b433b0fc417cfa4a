#include "screens/record_marks.hpp"

#include "index/record_identity.hpp"
#include "platform/file_names.hpp"
#include "screens/notices.hpp"

namespace tavrin {

namespace {

// " 既読の記録が読めません。書き換えずにおきます: "
constexpr HelpText kMarksUnreadable = {
    " The read marks cannot be read; they are left as they are: ",
    " \x8A\xF9\x93\xC7\x82\xCC\x8BL\x98^\x82\xAA\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\x8F\x91\x82\xAB\x8A\xB7\x82\xA6\x82\xB8\x82\xC9\x82\xA8\x82\xAB\x82\xDC\x82\xB7: "};
// " 既読の記録ではありません。書き換えずにおきます: "
constexpr HelpText kMarksNotUnderstood = {
    " Not a file of read marks; it is left as it is: ",
    " \x8A\xF9\x93\xC7\x82\xCC\x8BL\x98^\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
    "\x81"
    "B\x8F\x91\x82\xAB\x8A\xB7\x82\xA6\x82\xB8\x82\xC9\x82\xA8\x82\xAB\x82\xDC\x82\xB7: "};
// " 既読の記録を保存できません: "
constexpr HelpText kMarksNotSaved = {
    " The read marks cannot be saved: ",
    " \x8A\xF9\x93\xC7\x82\xCC\x8BL\x98^\x82\xF0\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9"
    "\x82\xF1: "};
// " 既読の記録を置く場所がありません（XDG_STATE_HOME も HOME もありません）"
constexpr HelpText kMarksNoPlace = {
    " No place for the read marks (neither XDG_STATE_HOME nor HOME is set)",
    " \x8A\xF9\x93\xC7\x82\xCC\x8BL\x98^\x82\xF0\x92u\x82\xAD\x8F\xEA\x8F\x8A\x82\xAA\x82\xA0\x82"
    "\xE8\x82\xDC\x82\xB9\x82\xF1\x81iXDG_STATE_HOME \x82\xE0 HOME \x82\xE0\x82\xA0\x82\xE8\x82"
    "\xDC\x82\xB9\x82\xF1\x81j"};

}  // namespace

bool marks_on(const RunContext& run) {
  return run.marks != nullptr;
}

std::string_view marks_base_name(const RunContext& run, int record) {
  return run.log_of(run.index[record]).names.log_base_name;
}

bool record_read(const RunContext& run, int record) {
  if (!marks_on(run) || record < 0 || record >= run.index.article_count) return false;
  return run.marks->is_read(marks_base_name(run, record), identity_of(run.index[record]));
}

bool mark_record(RunContext& run, int record, bool read) {
  if (!marks_on(run) || record < 0 || record >= run.index.article_count) return false;
  if (!run.marks->set_read(marks_base_name(run, record), identity_of(run.index[record]), read)) {
    return false;
  }
  run.marks->save();
  return true;
}

void mark_all_read(RunContext& run, std::span<const int> records) {
  if (!marks_on(run)) return;
  bool changed = false;
  for (int record : records) {
    changed |=
        run.marks->set_read(marks_base_name(run, record), identity_of(run.index[record]), true);
  }
  if (changed) run.marks->save();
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
    case MarksTrouble::Kind::not_saved:
      text = in_language(kMarksNotSaved, run.japanese);
      break;
    case MarksTrouble::Kind::no_place:
      return help_line_notice(in_language(kMarksNoPlace, run.japanese));
  }
  // The file's name and why, in the terminal's codeset: the whole path would not fit the row
  // (the manual page and the message at the end of the run name it).
  const FileFailure& failure = trouble->failure;
  const std::string name(last_component(failure.path));
  if (trouble->kind == MarksTrouble::Kind::not_understood) {
    // "BBS.marks 3行目"
    text += run.console.sjis_from_terminal(name) + " " + std::to_string(trouble->line) +
            "\x8Ds\x96\xDA";
  } else {
    const std::string why = failure.text();
    text += run.console.sjis_from_terminal(
        why.starts_with(failure.path) ? name + why.substr(failure.path.size()) : why);
  }
  return help_line_notice(text);
}

std::optional<NextUnread> next_unread(int count, int from,
                                      const std::function<bool(int position)>& read) {
  for (int step = 1; step <= count - (from >= 0 ? 1 : 0); ++step) {
    const int position = (from + step) % count;
    if (!read(position)) return NextUnread{position, from >= 0 && position < from};
  }
  return std::nullopt;
}

}  // namespace tavrin
