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

struct RecordIdentityHash {
  std::size_t operator()(const RecordIdentity& id) const noexcept {
    std::size_t h = 0;
    for (std::string_view field :
         {std::string_view(id.sig), std::string_view(id.num), std::string_view(id.date),
          std::string_view(id.time), std::string_view(id.sender_id)}) {
      // Each field hashed on its own, so that ("AB", "C") and ("A", "BC") differ.
      h = (h ^ std::hash<std::string_view>{}(field)) * 0x100000001B3ull + field.size();
    }
    return h;
  }
};

}  // namespace tavrin
