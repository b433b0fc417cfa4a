#include "index/record_view.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace tavrin {
namespace {

// A place and a record number never stand for each other.
static_assert(!std::is_convertible_v<Position, RecordNumber>);
static_assert(!std::is_convertible_v<RecordNumber, Position>);
static_assert(!std::is_convertible_v<int, Position>);
static_assert(!std::is_convertible_v<int, RecordNumber>);

ArticleRecord titled(std::string sig, std::string title, bool cut = false) {
  ArticleRecord r;
  r.sig = std::move(sig);
  r.title = std::move(title);
  r.title_cut = cut;
  return r;
}

// Two SIGs, their threads interleaved; a reply whose title the host cut.
RecordList sample_list() {
  ArticleIndex index;
  index.append(titled("PROGRAM", "Pointers"));                   // 0
  index.append(titled("GAMES", "Chess"));                        // 1
  index.append(titled("PROGRAM", "Makefiles for everyone"));     // 2
  index.append(titled("GAMES", "Re: Chess"));                    // 3
  index.append(titled("PROGRAM", "Re: Pointers"));               // 4
  index.append(titled("PROGRAM", "Re: Makefiles for e", true));  // 5: cut, joins 2
  index.append(titled("GAMES", "Re: Pointers"));                 // 6: another SIG's thread
  return RecordList({index});
}

std::vector<int> numbers(std::span<const RecordNumber> records) {
  std::vector<int> out;
  for (const RecordNumber r : records)
    out.push_back(r.value);
  return out;
}

TEST(RecordView, TheStagesNarrowAndOrderTheRecordsInTurn) {
  const RecordList list = sample_list();
  struct Case {
    const char* what;
    std::vector<ViewStage> stages;
    std::vector<int> records;
    std::vector<int> replies;  // those drawn under the first record of their thread
  };
  const Case cases[] = {
      {"every record in the list's order", {}, {0, 1, 2, 3, 4, 5, 6}, {}},
      {"one SIG", {only_sig("GAMES")}, {1, 3, 6}, {}},
      {"thread order", {in_thread_order()}, {0, 4, 1, 3, 2, 5, 6}, {4, 3, 5}},
      {"one SIG in thread order", {only_sig("PROGRAM"), in_thread_order()}, {0, 4, 2, 5}, {4, 5}},
      {"thread order, then one SIG", {in_thread_order(), only_sig("GAMES")}, {1, 3, 6}, {3}},
      {"a SIG no record has", {only_sig("NEWS"), in_thread_order()}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RecordView view(list, c.stages);
    EXPECT_EQ(numbers(view.records()), c.records);
    std::vector<int> replies;
    for (const RecordNumber r : view.records()) {
      if (view.columns(r).reply) replies.push_back(r.value);
    }
    EXPECT_EQ(replies, c.replies);
    // The places and the records map onto each other, both ways; what the view leaves out,
    // and a number past the list, has no place.
    ASSERT_EQ(view.size(), static_cast<int>(c.records.size()));
    for (int at = 0; at < view.size(); ++at) {
      const RecordNumber r = view.record_at(Position{at});
      EXPECT_EQ(view.position_of(r), Position{at});
    }
    const std::set<int> shown(c.records.begin(), c.records.end());
    for (int r = -1; r <= list.article_count; ++r) {
      EXPECT_EQ(view.shows(RecordNumber{r}), shown.contains(r)) << r;
    }
  }
}

TEST(RecordView, EachRecordKnowsItsThreadInEveryOrder) {
  const RecordList list = sample_list();
  std::set<int> read = {0, 2, 5};
  const ReadColumn column = [&](RecordNumber r) { return read.contains(r.value); };
  struct Case {
    const char* what;
    std::vector<ViewStage> stages;
    int record;
    int head;
    std::vector<int> members;
    bool any_unread;
  };
  const Case cases[] = {
      {"the list's order: a reply's thread", {}, 4, 0, {0, 4}, true},
      {"the list's order: the cut reply joins its thread", {}, 5, 2, {2, 5}, false},
      {"a record alone in its thread", {}, 6, 6, {6}, true},
      {"thread order", {in_thread_order()}, 3, 1, {1, 3}, true},
      {"a head the view leaves out: the next record heads it",
       {in_thread_order(),
        [](const RecordList&, ViewDraft& draft) {
          keep_only(draft, [](RecordNumber r) { return r.value != 0; });
        }},
       4,
       4,
       {4},
       true},
      {"a record the view does not show stands alone", {only_sig("GAMES")}, 0, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RecordView view(list, c.stages, column);
    const ThreadOfRecord thread = view.thread_of(RecordNumber{c.record});
    EXPECT_EQ(thread.head, RecordNumber{c.head});
    EXPECT_EQ(numbers(thread.members), c.members);
    EXPECT_EQ(thread.any_unread, c.any_unread);
  }
  // The marks as they stand when asked, not when the view was built.
  const RecordView view(list, {}, column);
  EXPECT_TRUE(view.thread_of(RecordNumber{4}).any_unread);
  read.insert(4);
  EXPECT_FALSE(view.thread_of(RecordNumber{4}).any_unread);
  EXPECT_TRUE(view.columns(RecordNumber{4}).read);
}

TEST(RecordView, TheColumnsTaggedAndScore) {
  const RecordList list = sample_list();
  const ViewStage scored = [](const RecordList&, ViewDraft& draft) {
    draft.scores.assign(7, 0);
    draft.scores[3] = 5;
  };
  RecordView view(list, std::vector<ViewStage>{in_thread_order(), scored});
  EXPECT_EQ(view.columns(RecordNumber{3}).score, 5);
  EXPECT_EQ(view.columns(RecordNumber{1}).score, 0);
  EXPECT_FALSE(view.columns(RecordNumber{1}).read);  // no read column: nothing is read
  EXPECT_TRUE(view.tagged().empty());
  view.set_tagged(RecordNumber{2}, true);
  view.set_tagged(RecordNumber{4}, true);
  view.set_tagged(RecordNumber{1}, true);
  view.set_tagged(RecordNumber{1}, false);
  // In the view's order: 4 stands under 0, before 2.
  EXPECT_EQ(numbers(view.tagged()), (std::vector<int>{4, 2}));
  EXPECT_TRUE(view.columns(RecordNumber{2}).tagged);
  EXPECT_FALSE(view.columns(RecordNumber{1}).tagged);
}

// The logs read again: a view built afresh over the new list holds its records, and a record
// number of the list before that the new one no longer holds has no place.
TEST(RecordView, BuiltAgainOverAListReadAgain) {
  ArticleIndex first;
  first.append(titled("PROGRAM", "Pointers"));
  first.append(titled("PROGRAM", "Re: Pointers"));
  ArticleIndex second;
  ArticleRecord later = titled("PROGRAM", "Re^2: Pointers");
  later.num = "    7";  // another record than those of the first log
  second.append(later);
  const RecordList before({first, second});
  const RecordList after({first});
  const std::vector<ViewStage> stages = {in_thread_order()};
  EXPECT_EQ(numbers(RecordView(before, stages).thread_of(RecordNumber{0}).members),
            (std::vector<int>{0, 1, 2}));
  const RecordView view(after, stages);
  EXPECT_EQ(numbers(view.records()), (std::vector<int>{0, 1}));
  EXPECT_FALSE(view.position_of(RecordNumber{2}));
  EXPECT_EQ(numbers(view.thread_of(RecordNumber{1}).members), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace tavrin
