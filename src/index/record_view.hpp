#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "index/record_list.hpp"
#include "index/record_number.hpp"

namespace tavrin {

// The records a view is being built from, as each stage leaves them for the next.
struct ViewDraft {
  // The records in the order the user is to see them.
  std::vector<RecordNumber> records;
  // Left by a stage that put the records in thread order: the threads it found, one after the
  // other as `records` holds them. A stage that changes the records need not mend it: the
  // view finds the threads again when they no longer match.
  std::vector<std::vector<RecordNumber>> threads;
  bool thread_order = false;  // a reply stands under the first record of its thread
  // A score for each record of the list, by its number; empty while every score is 0.
  std::vector<int> scores;
};

// One stage of a view: the records as the stages before left them, narrowed, ordered or given
// columns.
using ViewStage = std::function<void(const RecordList& list, ViewDraft& draft)>;

// Whether a record is read now: where the run keeps its marks, which may change while the view
// stands. None: no record is read.
using ReadColumn = std::function<bool(RecordNumber)>;

// The records of one SIG alone.
ViewStage only_sig(std::string sig);
// The records in thread order (thread_order in threads.hpp).
ViewStage in_thread_order();

// Keeps the records for which `keep` is true, in their order: the body of a stage that narrows.
void keep_only(ViewDraft& draft, const std::function<bool(RecordNumber)>& keep);

// What the screens draw beside a record.
struct RecordColumns {
  bool read = false;
  bool tagged = false;
  int score = 0;
  bool reply = false;  // in thread order, under the first record of its thread
};

// A record's thread among the records of the view.
struct ThreadOfRecord {
  RecordNumber head;                      // its first record in the view's order
  std::span<const RecordNumber> members;  // every record of it, in the view's order, head first
  bool any_unread = false;
};

// The records the user is looking at, in the order shown: the run's list after the stages,
// the places of the records in it and the records at its places, each record's thread and the
// columns drawn beside it. Built again from its stages when the logs are read again.
class RecordView {
 public:
  RecordView() = default;
  // Every record of the list in its order, then through the stages in turn.
  explicit RecordView(const RecordList& list, std::span<const ViewStage> stages = {},
                      ReadColumn read = {});

  int size() const { return static_cast<int>(records_.size()); }
  bool empty() const { return records_.empty(); }
  // The records in their order.
  std::span<const RecordNumber> records() const { return records_; }
  // The record at a place, 0 to size() - 1.
  RecordNumber record_at(Position position) const {
    return records_[static_cast<std::size_t>(position.value)];
  }
  // The place of a record; none for a record the view does not show.
  std::optional<Position> position_of(RecordNumber record) const;
  bool shows(RecordNumber record) const { return position_of(record).has_value(); }

  // The record's thread among the records shown; a record the view does not show stands alone.
  ThreadOfRecord thread_of(RecordNumber record) const;
  RecordColumns columns(RecordNumber record) const;
  bool in_thread_order() const { return thread_order_; }

  // The records tagged, in the view's order.
  std::vector<RecordNumber> tagged() const;
  void set_tagged(RecordNumber record, bool tagged);

 private:
  // The records shown in their threads, one after the other, and where each thread begins.
  struct Threads {
    std::vector<RecordNumber> members;
    std::vector<int> starts;     // a thread's first member; one more at the end
    std::vector<int> thread_of;  // by record number; -1 for a record not shown
  };
  void set_threads(const std::vector<std::vector<RecordNumber>>& groups) const;
  const Threads& threads() const;
  bool read(RecordNumber record) const { return read_ && read_(record); }

  const RecordList* list_ = nullptr;
  std::vector<RecordNumber> records_;
  std::vector<int> position_of_;  // by record number; -1 for a record not shown
  bool thread_order_ = false;
  std::vector<int> scores_;
  std::vector<char> tagged_;
  ReadColumn read_;
  // Found when first asked for, unless the stages left them.
  mutable std::optional<Threads> threads_;
};

}  // namespace tavrin
