/*
 * Runs one probe row through carry_out for each case and checks which records its handler
 * receives. Six records are appended by hand and put in thread order in one view; a case tags some
 * of them, names the record under the bar and sets what the row selects and which kinds it acts
 * on. The handler leaves what it was given in `given` and `ran`, which the test reads straight
 * after the call. Both are shared by all the cases, as are the view's tags, so each case has to
 * put them back before its own run.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "index/record_view.hpp"
#include "screens/command.hpp"
#include "screens/screen.hpp"
#include "screens/screen_fixture.hpp"

namespace tavrin {
namespace {

// Sets just the SIG, title and number; the test makes a mail or a telegram by passing its marker
// as the SIG.
ArticleRecord titled(std::string sig, std::string title, int num) {
  ArticleRecord r;
  r.sig = std::move(sig);
  r.title = std::move(title);
  r.num = std::to_string(num);
  return r;
}

// A screen of the records of a view, its record the one given; it draws nothing.
class ViewScreen final : public Screen {
 public:
  // Keeps the pointer and owns nothing, so the view must outlive the screen; the test declares its
  // view outside the loop over the cases.
  ViewScreen(const RecordView* view, std::optional<RecordNumber> record)
      : view_(view), record_(record) {}
  KeyMap keys() const override { return {}; }
  std::optional<RecordNumber> record() const override { return record_; }
  const RecordView* view() const override { return view_; }
  void draw_page() override {}
  void draw_status(std::string_view) override {}
  TextAttr text_colour() const override { return 0; }
  TextAttr help_colour() const override { return 0; }

 private:
  const RecordView* view_;
  std::optional<RecordNumber> record_;
};

// What the handler was given, and how often it ran.
std::vector<int> given;
// Counted apart from `given`, since an empty list alone could not tell a run on no records from no
// run at all.
int ran = 0;
// Clears the list first, so that it holds the latest run alone, then keeps the record numbers in
// the order the selection gives them.
Outcome note_selection(const CommandContext& c) {
  given.clear();
  for (const RecordNumber r : c.selection.records)
    given.push_back(r.value);
  ++ran;
  return {};
}

// The rows' selections and kinds, carried out on a list of articles, mails and a telegram in
// thread order: what the handler is given, or that it is not run at all.
TEST(Selection, ARowGetsTheSelectionItAcceptsOfTheKindsItActsOn) {
  // No log is parsed: the records go straight into an empty index, so their numbers are the order
  // of these calls. All must be appended before run() below, which counts the list.
  ScreenFixture f;
  f.index().append(titled("PROGRAM", "Pointers", 1));               // 0
  f.index().append(titled(std::string(kMailMarker), "Hi", 2));      // 1
  f.index().append(titled("PROGRAM", "Makefiles", 3));              // 2
  f.index().append(titled("PROGRAM", "Re: Pointers", 4));           // 3
  f.index().append(titled(std::string(kTelegramMarker), "", 5));    // 4
  f.index().append(titled(std::string(kMailMarker), "Re: Hi", 6));  // 5
  RunContext& run = f.run();
  const std::vector<ViewStage> stages = {in_thread_order()};
  RecordView view(run.index, stages);
  struct Case {
    const char* what;
    Selects selects;
    RecordKinds kinds;
    int record;  // under the bar; -1: none (an empty list, the SIG list)
    std::vector<int> tagged;
    std::optional<std::vector<int>> given;  // none: the row did nothing
  };
  // Record 3 answers record 0, so its thread is {0, 3}, and the tags 2, 3, 0 come out as 0, 3, 2.
  const Case cases[] = {
      {"the record", Selects::record, RecordKinds::every, 2, {}, {{2}}},
      {"a telegram, every kind", Selects::record, RecordKinds::every, 4, {}, {{4}}},
      {"a telegram refused", Selects::record, RecordKinds::not_telegrams, 4, {}, std::nullopt},
      {"a mail, not a telegram", Selects::record, RecordKinds::not_telegrams, 1, {}, {{1}}},
      {"a mail, SIG articles only",
       Selects::record,
       RecordKinds::sig_articles,
       1,
       {},
       std::nullopt},
      {"the thread, from its reply", Selects::thread, RecordKinds::every, 3, {}, {{0, 3}}},
      {"a mail's thread, SIG articles only",
       Selects::thread,
       RecordKinds::sig_articles,
       5,
       {},
       std::nullopt},
      {"tagged records: in the view's order",
       Selects::tagged | Selects::record,
       RecordKinds::every,
       2,
       {2, 3, 0},
       {{0, 3, 2}}},
      {"tagged, less the kinds refused",
       Selects::tagged | Selects::record,
       RecordKinds::sig_articles,
       2,
       {1, 2},
       {{2}}},
      {"nothing tagged: the record",
       Selects::tagged | Selects::record,
       RecordKinds::every,
       2,
       {},
       {{2}}},
      {"a row of records alone with tags", Selects::record, RecordKinds::every, 2, {0}, {{2}}},
      {"no record: the handler runs on nothing",
       Selects::record,
       RecordKinds::sig_articles,
       -1,
       {},
       {{}}},
  };
  const CommandRow base{"probe", {}, RecordKinds::every, Redraw::nothing, &note_selection};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One view serves all the cases; without this, the tags of the case before would join this
    // one's selection.
    for (int r = 0; r < run.index.article_count; ++r)
      view.set_tagged(RecordNumber{r}, false);
    for (int r : c.tagged)
      view.set_tagged(RecordNumber{r}, true);
    CommandRow row = base;
    row.selects = c.selects;
    row.kinds = c.kinds;
    ViewScreen screen(&view, c.record >= 0 ? std::optional(RecordNumber{c.record}) : std::nullopt);
    ran = 0;
    carry_out(row, run, screen, 0, [] {});
    // When the row did nothing, `given` still holds the records of an earlier case, so it is
    // compared only where a run is expected.
    ASSERT_EQ(ran, c.given ? 1 : 0);
    if (c.given) {
      EXPECT_EQ(given, *c.given);
    }
  }
}

}  // namespace
}  // namespace tavrin
