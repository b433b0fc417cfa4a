#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "index/record_view.hpp"
#include "screens/command.hpp"
#include "screens/run_context.hpp"

namespace tavrin {

// Whether read marks are kept (MARKS=OFF keeps none, and the keys for them do nothing).
bool marks_on(const RunContext& run);
// The log base name whose state file keeps a record's mark.
std::string_view marks_base_name(const RunContext& run, int record);

// Whether the record was read, in this run or another; false while marks are off.
bool record_read(const RunContext& run, int record);
// Marks the record read or not, and writes the marks at once; false when nothing changed.
bool mark_record(RunContext& run, int record, bool read);
// Marks the records read or not, with one write: one change, taken back by u as one.
void mark_records(RunContext& run, std::span<const RecordNumber> records, bool read);
// Puts the marks the last change of this run changed back as they were before it, and writes
// them; the change taken back, or nothing when no change is left to take back.
std::optional<MarkChange> take_back_mark_change(RunContext& run);
// u: the last change of marks taken back, in the lists and the viewer.
extern const CommandRow kTakeBackMarks;
// The read column of a view of the run's records: the marks as they stand when it is drawn.
ReadColumn read_column(const RunContext& run);

// The next trouble of the read marks, on the key-help line until the next key; empty when
// there is none.
std::string marks_notice(RunContext& run);
// While marks wait for the lock of a state file that another program holds, the key-help
// line says so; empty otherwise.
std::string marks_waiting_notice(const RunContext& run);
// While marks wait so and no key comes, the lock is tried again now and then; true when the
// marks were written (the key-help line is to be drawn again), false when a key came first
// or nothing waits.
bool retry_marks_while_idle(RunContext& run);

// The handle of the record that stands in the list of a log that held SIG header lines
// alone: no record, which is never marked read.
inline constexpr std::string_view kPlaceholderHandle = "TAVRIN>>";
// " 既読の記録はロック中です。空きしだい保存します: ", before the lock file's name.
inline constexpr HelpText kMarksWaitForLock = {
    " Read marks locked, saved once free: ",
    " \x8A\xF9\x93\xC7\x82\xCC\x8BL\x98^\x82\xCD\x83\x8D\x83"
    "b\x83N\x92\x86\x82\xC5\x82\xB7\x81"
    "B\x8B\xF3\x82\xAB\x82\xB5\x82\xBE\x82\xA2\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB7: "};

// The next entry after `from` (a position in a list of count) that is not read, going on from
// the start past the end of the list; nothing when no other entry is unread.
struct NextUnread {
  int position = 0;
  bool wrapped = false;  // found only from the start
};
std::optional<NextUnread> next_unread(int count, int from,
                                      const std::function<bool(int position)>& read);
// The same over the records of a view, by its read column; from -1 the first unread one.
std::optional<NextUnread> next_unread(const RecordView& view, int from);

// " 未読の記事はほかにありません。"
inline constexpr HelpText kNoOtherUnread = {
    " No other record is unread.",
    " \x96\xA2\x93\xC7\x82\xCC\x8BL\x8E\x96\x82\xCD\x82\xD9\x82\xA9\x82\xC9\x82\xA0\x82\xE8\x82"
    "\xDC\x82\xB9\x82\xF1\x81"
    "B"};
// " 先頭に戻って次の未読の記事に移りました。"
inline constexpr HelpText kUnreadFromTheTop = {
    " On from the top to the next unread record.",
    " \x90\xE6\x93\xAA\x82\xC9\x96\xDF\x82\xC1\x82\xC4\x8E\x9F\x82\xCC\x96\xA2\x93\xC7\x82\xCC"
    "\x8BL\x8E\x96\x82\xC9\x88\xDA\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81"
    "B"};
// " これが最後の未読の記事です。"
inline constexpr HelpText kLastUnread = {
    " This is the last unread record.",
    " \x82\xB1\x82\xEA\x82\xAA\x8D\xC5\x8C\xE3\x82\xCC\x96\xA2\x93\xC7\x82\xCC\x8BL\x8E\x96\x82"
    "\xC5\x82\xB7\x81"
    "B"};

}  // namespace tavrin
