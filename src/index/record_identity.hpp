#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "index/article_index.hpp"

namespace tavrin {

// What makes a record the same record wherever it is found: the logs of other days repeat
// an article that was listed again, and mail and telegram numbers are reused from one day to
// the next, so the number alone tells nothing. The fields hold the log's bytes as they stand
// (the number with its leading blanks).
struct RecordIdentity {
  std::string sig;
  std::string num;
  std::string date;
  std::string time;
  std::string sender_id;

  friend bool operator==(const RecordIdentity&, const RecordIdentity&) = default;
};

inline RecordIdentity identity_of(const ArticleRecord& record) {
  return {record.sig.str(), record.num.str(), record.date.str(), record.time.str(),
          record.sender_id.str()};
}

// The hash of the identity's fields, each hashed on its own so that ("AB", "C") and ("A", "BC")
// differ.
inline std::size_t identity_hash(std::string_view sig, std::string_view num, std::string_view date,
                                 std::string_view time, std::string_view sender_id) noexcept {
  std::size_t h = 0;
  for (std::string_view field : {sig, num, date, time, sender_id})
    h = (h ^ std::hash<std::string_view>{}(field)) * 0x100000001B3ull + field.size();
  return h;
}

struct RecordIdentityHash {
  std::size_t operator()(const RecordIdentity& id) const noexcept {
    return identity_hash(id.sig, id.num, id.date, id.time, id.sender_id);
  }
};

// The same as identity_of(record)'s hash and comparison, without copying the fields.
inline std::size_t identity_hash_of(const ArticleRecord& r) noexcept {
  return identity_hash(r.sig, r.num, r.date, r.time, r.sender_id);
}
inline bool same_identity(const ArticleRecord& a, const ArticleRecord& b) noexcept {
  return a.sig == b.sig && a.num == b.num && a.date == b.date && a.time == b.time &&
         a.sender_id == b.sender_id;
}

}  // namespace tavrin
