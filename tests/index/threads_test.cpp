#include "index/threads.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin {
namespace {

// "ポインタ"
constexpr std::string_view kPointer =
    "\x83|\x83"
    "C\x83\x93\x83^";

TEST(Threads, ReplyPrefixesComeOffTheTitle) {
  struct Case {
    std::string title;
    std::string answered;
  };
  const Case cases[] = {
      {"Re: Hello", "Hello"},
      {"Re:Hello", "Hello"},
      {"RE: Hello", "Hello"},
      {"re: Hello", "Hello"},
      {"Re^2: Hello", "Hello"},
      {"Re[12]:Hello", "Hello"},
      {"Re: Re: RE:Re^3: Hello  ", "Hello"},
      {"  Hello", "Hello"},
      // "Ｒｅ：ポインタ", "ＲＥ：ポインタ", "Ｒｅ: ポインタ", "Re：ポインタ"
      {"\x82q\x82\x85\x81"
       "F" +
           std::string(kPointer),
       std::string(kPointer)},
      {"\x82q\x82"
       "d\x81"
       "F" +
           std::string(kPointer),
       std::string(kPointer)},
      {"\x82q\x82\x85: " + std::string(kPointer), std::string(kPointer)},
      {"Re\x81"
       "F" +
           std::string(kPointer),
       std::string(kPointer)},
      // "Ｒｅ：　ポインタ　": full-width blanks after the prefix and at the end
      {"\x82q\x82\x85\x81"
       "F\x81@" +
           std::string(kPointer) + "\x81@",
       std::string(kPointer)},
      // Not prefixes: no colon, a word that begins so, a count without digits, no bracket.
      {"Re Hello", "Re Hello"},
      {"Reply: Hello", "Reply: Hello"},
      {"Re^: Hello", "Re^: Hello"},
      {"Re[2: Hello", "Re[2: Hello"},
      // "Ｒｅｐｌｙ：ポインタ"
      {"\x82q\x82\x85\x82\x90\x82\x8C\x82\x99\x81"
       "F" +
           std::string(kPointer),
       "\x82q\x82\x85\x82\x90\x82\x8C\x82\x99\x81"
       "F" +
           std::string(kPointer)},
      // A character whose second byte is 0x81 before an @: no full-width blank at the end.
      {"Re: \x88\x81@", "\x88\x81@"},
      {"Re: ", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(title_without_replies(c.title), c.answered) << c.title;
  }
}

ArticleRecord titled(std::string sig, std::string title) {
  ArticleRecord r;
  r.sig = std::move(sig);
  r.title = std::move(title);
  return r;
}

TEST(Threads, RepliesStandUnderTheFirstOfTheirThreadInTheListsOrder) {
  ArticleIndex index;
  index.append(titled("PROGRAM", "Re: Pointers"));    // 0: its original is not in the log
  index.append(titled("PROGRAM", "Makefiles"));       // 1
  index.append(titled("GAMES", "Re: Pointers"));      // 2: another SIG, another thread
  index.append(titled("PROGRAM", "Re^2: Pointers"));  // 3
  index.append(titled("PROGRAM", "RE: Makefiles"));   // 4
  index.append(titled("PROGRAM", "Re:"));             // 5: nothing left, alone
  index.append(titled("PROGRAM", "Re: "));            // 6: alone too
  index.append(titled("PROGRAM", "Pointers"));        // 7
  const RecordList list({index});
  const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7};
  const std::vector<ThreadPlace> want = {
      {0, false}, {3, true}, {7, true}, {1, false}, {4, true}, {2, false}, {5, false}, {6, false},
  };
  const std::vector<ThreadPlace> got = thread_order(list, all);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].record, want[i].record) << i;
    EXPECT_EQ(got[i].reply, want[i].reply) << i;
  }
  // Of the records a list shows, the first of a thread there heads it.
  const std::vector<int> some = {4, 7, 3};
  const std::vector<ThreadPlace> shown = thread_order(list, some);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].record, 4);
  EXPECT_FALSE(shown[0].reply);
  EXPECT_EQ(shown[1].record, 7);
  EXPECT_FALSE(shown[1].reply);
  EXPECT_EQ(shown[2].record, 3);
  EXPECT_TRUE(shown[2].reply);
}

ArticleRecord cut(std::string sig, std::string title) {
  ArticleRecord r = titled(std::move(sig), std::move(title));
  r.title_cut = true;
  return r;
}

// Which record heads each record's thread, in the order given.
std::vector<int> heads(const RecordList& list, const std::vector<int>& records) {
  std::vector<int> out;
  int head = -1;
  for (const ThreadPlace& place : thread_order(list, records)) {
    if (!place.reply) head = place.record;
    out.push_back(head);
  }
  return out;
}

TEST(Threads, AReplyWhoseTitleTheHostCutJoinsTheThreadItsTitleBegins) {
  ArticleIndex index;
  index.append(titled("PROGRAM", "Pointers and references"));  // 0
  index.append(cut("PROGRAM", "Re: Pointers and refer"));      // 1: joins 0
  index.append(titled("PROGRAM", "Pointers and arrays"));      // 2
  index.append(cut("PROGRAM", "Re: Pointers and"));            // 3: both begin so: 0, the first
  index.append(titled("PROGRAM", "Re: Pointers and ref"));     // 4: not cut: a thread of its own
  index.append(cut("GAMES", "Re: Pointers and refer"));        // 5: another SIG's thread
  index.append(cut("PROGRAM", "Re: Makefi"));                  // 6: before its thread
  index.append(titled("PROGRAM", "Makefiles for everyone"));   // 7: joins 6
  index.append(cut("PROGRAM", "Pointers and arr"));            // 8: cut but no reply: alone
  index.append(cut("PROGRAM", "Re: Unknown thr"));             // 9
  index.append(cut("PROGRAM", "Re^2: Unknown thr"));           // 10: the same beginning: joins 9
  const RecordList list({index});
  const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<int> order;
  for (const ThreadPlace& place : thread_order(list, all))
    order.push_back(place.record);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(heads(list, all), (std::vector<int>{0, 0, 0, 2, 4, 5, 6, 6, 8, 9, 9}));
}

}  // namespace
}  // namespace tavrin
