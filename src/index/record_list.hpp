#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "index/article_index.hpp"

namespace tavrin {

// The records of every log the run reads, as one list: the logs in the order they were named,
// each log's records in their order. Each log keeps its own index; the list numbers their
// records on from one log to the next.
class RecordList {
 public:
  RecordList() = default;
  // Every record of the logs, less those that an earlier log holds already (the same
  // RecordIdentity); a log's own repeats stay, as one log shows them. Each record is told its
  // log (ArticleRecord::log).
  explicit RecordList(std::vector<ArticleIndex> logs);

  // The records listed, every log's together.
  int article_count = 0;

  const ArticleRecord& operator[](int i) const;

  int log_count() const { return static_cast<int>(logs_.size()); }
  const ArticleIndex& log_index(int log) const { return logs_[static_cast<std::size_t>(log)]; }
  // A log's index to change (a test's records, the placeholder); count() again after it.
  ArticleIndex& log_index(int log) { return logs_[static_cast<std::size_t>(log)]; }
  // The list's numbering made again from the logs' indexes as they stand.
  void count();

  // Whether any log held a SIG header line.
  bool sig_file_has_entries() const;

 private:
  // A log that lists records, and the list's number of its first one.
  struct Span {
    int first;
    int log;
  };
  static constexpr int kBlockShift = 6;

  std::vector<ArticleIndex> logs_;
  std::vector<Span> spans_;
  // For each block of 64 records (1 << kBlockShift), the span that holds its first record: a
  // record is found from there, past the few logs that begin in the block, without a search.
  std::vector<std::uint32_t> block_spans_;
};

// Where each record of a list stands in a list made again from the logs (read again after a
// log changed): the record of the same RecordIdentity, a record's n-th repeat its n-th; -1
// for a record the new list does not hold.
std::vector<int> records_moved(const RecordList& before, const RecordList& after);

// Gives the records of every log their handles from the ID file that each log's base name
// names (id_files[log]): each file is read once, for all the logs that share it.
void resolve_handles_of_logs(std::vector<ArticleIndex>& logs,
                             const std::vector<std::string>& id_files);

}  // namespace tavrin
