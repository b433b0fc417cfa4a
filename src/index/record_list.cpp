#include "index/record_list.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>

#include "index/handle_lookup.hpp"
#include "index/record_identity.hpp"

namespace tavrin {

namespace {

// The identities of the records listed so far, as places among the logs' records: open
// addressing over 64-bit cells, the upper half the identity's hash, the lower the place plus
// one (0: an empty cell), a place counting every log's records on from the log before.
// Sixteen bytes a record at most, for as long as the list is made.
class ListedRecords {
 public:
  ListedRecords(const std::vector<ArticleIndex>& logs, std::size_t records)
      : logs_(logs), cells_(std::bit_ceil(std::max<std::size_t>(2 * records, 16))) {
    std::uint64_t first = 0;
    for (const ArticleIndex& index : logs_) {
      firsts_.push_back(first);
      first += index.records.size();
    }
  }

  bool holds(const ArticleRecord& record, std::size_t hash) const {
    for (std::size_t at = first_cell(hash);; at = next_cell(at)) {
      const std::uint64_t cell = cells_[at];
      if (cell == 0) return false;
      if ((cell >> 32) == high_half(hash) && same_identity(record_at(cell), record)) return true;
    }
  }

  void add(std::size_t log, std::size_t slot, std::size_t hash) {
    const std::uint64_t place = firsts_[log] + slot;
    std::size_t at = first_cell(hash);
    while (cells_[at] != 0)
      at = next_cell(at);
    cells_[at] = (high_half(hash) << 32) | (place + 1);
  }

 private:
  static std::uint64_t high_half(std::size_t hash) {
    return static_cast<std::uint64_t>(hash) >> 32;
  }
  std::size_t first_cell(std::size_t hash) const {
    // The lower half picks the cell, the upper one tells the records in it apart.
    return static_cast<std::size_t>(hash * 0x9E3779B97F4A7C15ull) & (cells_.size() - 1);
  }
  std::size_t next_cell(std::size_t at) const { return (at + 1) & (cells_.size() - 1); }
  const ArticleRecord& record_at(std::uint64_t cell) const {
    const std::uint64_t place = (cell & 0xFFFFFFFFu) - 1;
    const auto log = static_cast<std::size_t>(
        std::upper_bound(firsts_.begin(), firsts_.end(), place) - firsts_.begin() - 1);
    return logs_[log].records[static_cast<std::size_t>(place - firsts_[log])];
  }

  const std::vector<ArticleIndex>& logs_;
  std::vector<std::uint64_t> cells_;
  // The place of each log's first record. A log's records past those it keeps are never
  // looked at: only the kept ones are added, at the places they then have.
  std::vector<std::uint64_t> firsts_;
};

}  // namespace

RecordList::RecordList(std::vector<ArticleIndex> logs) : logs_(std::move(logs)) {
  std::size_t records = 0;
  for (const ArticleIndex& index : logs_)
    records += index.records.size();
  ListedRecords listed(logs_, records);
  std::vector<std::size_t> hashes;
  for (std::size_t log = 0; log < logs_.size(); ++log) {
    std::vector<ArticleRecord>& own = logs_[log].records;
    hashes.clear();
    for (const ArticleRecord& record : own)
      hashes.push_back(identity_hash_of(record));
    // Looked up before any of the log's own records is added: its repeats stay.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < own.size(); ++i) {
      if (log > 0 && listed.holds(own[i], hashes[i])) continue;
      if (kept != i) {
        own[kept] = std::move(own[i]);
        hashes[kept] = hashes[i];
      }
      ++kept;
    }
    // Not shrunk: the slots past the records were never written, so they take no memory, and
    // moving every record again took as long as the rest of making the list of a year of logs.
    own.resize(kept);
    logs_[log].article_count = static_cast<int>(kept);
    for (std::size_t i = 0; i < kept; ++i) {
      own[i].log = static_cast<int>(log);
      listed.add(log, i, hashes[i]);
    }
  }
  count();
}

void RecordList::count() {
  spans_.clear();
  block_spans_.clear();
  article_count = 0;
  for (std::size_t log = 0; log < logs_.size(); ++log) {
    const int records = logs_[log].article_count;
    if (records > 0) spans_.push_back({article_count, static_cast<int>(log)});
    article_count += records;
  }
  std::uint32_t span = 0;
  for (int first = 0; first < article_count; first += 1 << kBlockShift) {
    while (span + 1 < spans_.size() && spans_[span + 1].first <= first)
      ++span;
    block_spans_.push_back(span);
  }
}

const ArticleRecord& RecordList::operator[](int i) const {
  std::size_t span = block_spans_[static_cast<std::size_t>(i) >> kBlockShift];
  while (span + 1 < spans_.size() && spans_[span + 1].first <= i)
    ++span;
  const Span& holding = spans_[span];
  return logs_[static_cast<std::size_t>(holding.log)][i - holding.first];
}

bool RecordList::sig_file_has_entries() const {
  return std::any_of(logs_.begin(), logs_.end(),
                     [](const ArticleIndex& index) { return index.sig_file_has_entries; });
}

std::vector<int> records_moved(const RecordList& before, const RecordList& after) {
  // The new list's records by the hash of their identity, each taken once.
  std::unordered_multimap<std::size_t, int> places;
  places.reserve(static_cast<std::size_t>(after.article_count));
  for (int i = 0; i < after.article_count; ++i)
    places.emplace(identity_hash_of(after[i]), i);
  std::vector<int> moved(static_cast<std::size_t>(before.article_count), -1);
  std::vector<bool> taken(static_cast<std::size_t>(after.article_count), false);
  for (int i = 0; i < before.article_count; ++i) {
    const ArticleRecord& record = before[i];
    // The first record of the identity not taken yet, in the new list's order.
    int found = -1;
    const auto [first, last] = places.equal_range(identity_hash_of(record));
    for (auto it = first; it != last; ++it) {
      const int at = it->second;
      if (!taken[static_cast<std::size_t>(at)] && same_identity(after[at], record) &&
          (found < 0 || at < found)) {
        found = at;
      }
    }
    if (found < 0) continue;
    taken[static_cast<std::size_t>(found)] = true;
    moved[static_cast<std::size_t>(i)] = found;
  }
  return moved;
}

void resolve_handles_of_logs(std::vector<ArticleIndex>& logs,
                             const std::vector<std::string>& id_files) {
  // The logs of one base name share their ID file: it is read once for the senders of all of
  // them, each sender looked up once.
  std::vector<bool> done(logs.size(), false);
  for (std::size_t first = 0; first < logs.size(); ++first) {
    if (done[first]) continue;
    const std::string& id_file = id_files[first];
    const auto sharing = [&](std::size_t log) { return !done[log] && id_files[log] == id_file; };
    SenderHandles handles;
    for (std::size_t log = first; log < logs.size(); ++log) {
      if (!sharing(log)) continue;
      for (const ArticleRecord& record : logs[log].records)
        handles.add(record);
    }
    handles.look_up(id_file);
    for (std::size_t log = first; log < logs.size(); ++log) {
      if (!sharing(log)) continue;
      done[log] = true;
      for (ArticleRecord& record : logs[log].records)
        handles.give(record);
    }
  }
}

}  // namespace tavrin
