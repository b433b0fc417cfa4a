/*
 * Checks what makes two log records the same one: identity_of must depend on sig, num, date, time
 * and sender_id, and not on place, title or handle. The hash is tested along with equality, since
 * an unordered_set needs the two to agree.
 */
#include "index/record_identity.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tavrin {
namespace {

ArticleRecord record(std::string sig, std::string num, std::string date, std::string time,
                     std::string sender) {
  ArticleRecord r;
  r.sig = std::move(sig);
  r.num = std::move(num);
  r.date = std::move(date);
  r.time = std::move(time);
  r.sender_id = std::move(sender);
  r.title = "a title";
  return r;
}

TEST(RecordIdentity, TheSameRecordInAnotherLogIsTheSameWhateverItsPlaceAndTitle) {
  ArticleRecord first = record("PROGRAM", "  121", "99/12/08", "21:00:00", "SLV01234");
  ArticleRecord again = first;
  again.log_pos = 4096;
  again.line_no = 77;
  again.title = "another title";
  again.handle = "JIRO";
  EXPECT_EQ(identity_of(first), identity_of(again));
  // Equal identities have to hash equally, or an unordered_set could hold the same record twice.
  EXPECT_EQ(RecordIdentityHash{}(identity_of(first)), RecordIdentityHash{}(identity_of(again)));
}

TEST(RecordIdentity, EachFieldTellsRecordsApart) {
  const ArticleRecord base = record("** MAIL **", "    3", "99/12/20", "08:00:00", "SLV01234");
  std::unordered_set<RecordIdentity, RecordIdentityHash> seen{identity_of(base)};
  const ArticleRecord others[] = {
      record("PROGRAM", "    3", "99/12/20", "08:00:00", "SLV01234"),
      record("** MAIL **", "    4", "99/12/20", "08:00:00", "SLV01234"),
      // A mail number reused on the next day.
      record("** MAIL **", "    3", "99/12/21", "08:00:00", "SLV01234"),
      record("** MAIL **", "    3", "99/12/20", "09:00:00", "SLV01234"),
      record("** MAIL **", "    3", "99/12/20", "08:00:00", "SLV99999"),
      // The same bytes split between two fields otherwise.
      record("** MAIL **", "    ", "399/12/20", "08:00:00", "SLV01234"),
  };
  for (const ArticleRecord& other : others) {
    EXPECT_NE(identity_of(other), identity_of(base));
    // The insert succeeds only if the identity differs from the base and from those inserted
    // before it, so the others are told apart among themselves too. Different identities that
    // share a hash would still pass.
    EXPECT_TRUE(seen.insert(identity_of(other)).second);
  }
}

}  // namespace
}  // namespace tavrin
