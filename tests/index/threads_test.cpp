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

}  // namespace
}  // namespace tavrin
