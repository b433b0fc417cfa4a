#include "index/article_index.hpp"

#include "text/prefix_match.hpp"

namespace tavrin {

RecordKind record_kind(const ArticleRecord& record) {
  // "@@ 電報"
  if (prefix_match(record.sig,
                   "@@ \x93"
                   "d\x95\xF1"))
    return RecordKind::telegram;
  if (prefix_match(record.sig, "** MAIL")) return RecordKind::mail;
  return RecordKind::sig_article;
}

void ArticleIndex::append(ArticleRecord record) {
  if (full()) return;
  // Room at once for the records a day's log holds: such a log's vector never grows by
  // copying, which left the blocks it grew out of behind as holes in the reading threads'
  // heaps. A longer log grows on from there.
  constexpr std::size_t kDaysRecords = 300;
  if (records.capacity() == 0) records.reserve(kDaysRecords);
  records.push_back(std::move(record));
  ++article_count;
}

}  // namespace tavrin
