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
  records.push_back(std::move(record));
  ++article_count;
}

}  // namespace tavrin
