#pragma once

#include <compare>

namespace tavrin {

// A record of the run's list (RecordList), by its number there: 0 for the first record of the
// first log, on from one log to the next.
struct RecordNumber {
  int value = 0;
  friend auto operator<=>(const RecordNumber&, const RecordNumber&) = default;
};

// A place in a view of the records (RecordView): 0 for the first record the user sees. A
// different type from a record's number, so that one is never passed where the other is meant.
struct Position {
  int value = 0;
  friend auto operator<=>(const Position&, const Position&) = default;
};

}  // namespace tavrin
