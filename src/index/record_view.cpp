/*
 * Builds the list of records a user sees by passing a draft of all record numbers through the
 * stages in turn, then answers questions about places, threads, tags and scores from the result.
 * The constructor takes over the finished draft and makes the reverse table from record number to
 * position. Threads come from the draft if they still match the records; otherwise the first call
 * that needs them groups the records and keeps the result. Tables indexed by record number cover
 * the whole list, so a lookup goes through shows() or a bounds check first.
 */
#include "index/record_view.hpp"

#include <algorithm>
#include <utility>

#include "index/threads.hpp"

namespace tavrin {

ViewStage only_sig(std::string sig) {
  return [sig = std::move(sig)](const RecordList& list, ViewDraft& draft) {
    keep_only(draft, [&](RecordNumber r) { return list[r.value].sig == sig; });
  };
}

ViewStage in_thread_order() {
  return [](const RecordList& list, ViewDraft& draft) {
    draft.threads = thread_groups(list, draft.records);
    // The groups hold their own copies of the numbers, so the records can be emptied and refilled
    // from them.
    draft.records.clear();
    for (const std::vector<RecordNumber>& thread : draft.threads)
      draft.records.insert(draft.records.end(), thread.begin(), thread.end());
    draft.thread_order = true;
  };
}

// Leaves draft.threads as it was, so threads found by an earlier stage may now name dropped
// records; the constructor compares the two.
void keep_only(ViewDraft& draft, const std::function<bool(RecordNumber)>& keep) {
  std::erase_if(draft.records, [&](RecordNumber r) { return !keep(r); });
}

namespace {

// Whether the threads, one after the other, are the records.
bool same_records(const std::vector<std::vector<RecordNumber>>& threads,
                  const std::vector<RecordNumber>& records) {
  std::size_t at = 0;
  for (const std::vector<RecordNumber>& thread : threads) {
    for (const RecordNumber record : thread) {
      if (at >= records.size() || records[at] != record) return false;
      ++at;
    }
  }
  // Records left over after the last thread also count as a mismatch.
  return at == records.size();
}

}  // namespace

RecordView::RecordView(const RecordList& list, std::span<const ViewStage> stages, ReadColumn read)
    : list_(&list), read_(std::move(read)) {
  ViewDraft draft;
  draft.records.reserve(static_cast<std::size_t>(list.article_count));
  for (int r = 0; r < list.article_count; ++r)
    draft.records.push_back(RecordNumber{r});
  for (const ViewStage& stage : stages)
    stage(list, draft);
  records_ = std::move(draft.records);
  thread_order_ = draft.thread_order;
  scores_ = std::move(draft.scores);
  position_of_.assign(static_cast<std::size_t>(list.article_count), -1);
  for (std::size_t at = 0; at < records_.size(); ++at)
    position_of_[static_cast<std::size_t>(records_[at].value)] = static_cast<int>(at);
  // With threads {0, 3} and {1}, a later stage that drops record 0 leaves 3, 1: the first
  // comparison fails, and threads() groups again, with 3 as a head.
  if (!draft.threads.empty() && same_records(draft.threads, records_)) set_threads(draft.threads);
}

std::optional<Position> RecordView::position_of(RecordNumber record) const {
  if (record.value < 0 || static_cast<std::size_t>(record.value) >= position_of_.size())
    return std::nullopt;
  const int at = position_of_[static_cast<std::size_t>(record.value)];
  if (at < 0) return std::nullopt;
  return Position{at};
}

void RecordView::set_threads(const std::vector<std::vector<RecordNumber>>& groups) const {
  Threads threads;
  threads.members.reserve(records_.size());
  threads.starts.reserve(groups.size() + 1);
  threads.thread_of.assign(position_of_.size(), -1);
  for (const std::vector<RecordNumber>& group : groups) {
    const int thread = static_cast<int>(threads.starts.size());
    threads.starts.push_back(static_cast<int>(threads.members.size()));
    for (const RecordNumber record : group) {
      threads.members.push_back(record);
      threads.thread_of[static_cast<std::size_t>(record.value)] = thread;
    }
  }
  // The closing entry lets the last thread find its end like the others: threads of 2 and 3
  // members give starts 0, 2, 5.
  threads.starts.push_back(static_cast<int>(threads.members.size()));
  threads_ = std::move(threads);
}

const RecordView::Threads& RecordView::threads() const {
  if (!threads_) {
    if (list_ == nullptr) {
      set_threads({});
    } else {
      set_threads(thread_groups(*list_, records_));
    }
  }
  return *threads_;
}

ThreadOfRecord RecordView::thread_of(RecordNumber record) const {
  // A record not shown has thread number -1, which must not index starts below.
  if (!shows(record)) return {record, {}, false};
  const Threads& all = threads();
  const int thread = all.thread_of[static_cast<std::size_t>(record.value)];
  const auto first = static_cast<std::size_t>(all.starts[static_cast<std::size_t>(thread)]);
  const auto last = static_cast<std::size_t>(all.starts[static_cast<std::size_t>(thread) + 1]);
  const std::span<const RecordNumber> members(all.members.data() + first, last - first);
  const bool any_unread =
      std::any_of(members.begin(), members.end(), [&](RecordNumber r) { return !read(r); });
  // The members point into the view's own thread table and hold only as long as it does.
  return {members.front(), members, any_unread};
}

RecordColumns RecordView::columns(RecordNumber record) const {
  RecordColumns columns;
  const auto at = static_cast<std::size_t>(record.value);
  columns.read = read(record);
  columns.tagged = at < tagged_.size() && tagged_[at] != 0;
  columns.score = at < scores_.size() ? scores_[at] : 0;
  if (thread_order_ && shows(record)) {
    const Threads& all = threads();
    const int thread = all.thread_of[at];
    columns.reply =
        all.members[static_cast<std::size_t>(all.starts[static_cast<std::size_t>(thread)])] !=
        record;
  }
  return columns;
}

std::vector<RecordNumber> RecordView::tagged() const {
  std::vector<RecordNumber> tagged;
  // The table stays empty until the first set_tagged, and the loop below indexes it unchecked.
  if (tagged_.empty()) return tagged;
  for (const RecordNumber record : records_) {
    if (tagged_[static_cast<std::size_t>(record.value)] != 0) tagged.push_back(record);
  }
  return tagged;
}

void RecordView::set_tagged(RecordNumber record, bool tagged) {
  if (!shows(record)) return;
  // Sized by the list's record numbers, not by the records shown, since tags are looked up by
  // number.
  if (tagged_.empty()) tagged_.assign(position_of_.size(), 0);
  tagged_[static_cast<std::size_t>(record.value)] = tagged ? 1 : 0;
}

}  // namespace tavrin
