// D and I on the terminal: the download request appended under its notice with the screen
// left exactly as it was, the stand-in decoder run on the article's text, and R, D and I
// refused on a telegram in the title list and in the viewer while M still works.
#include <gtest/gtest.h>

#include "harness/browse_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/request_checks.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/screen_snapshot.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;
using Lines = std::vector<std::string>;

// The ☆ on each side are drawn apart, in either width the terminal gives them.
constexpr std::string_view kNotice = "書き出しました";

// Each press of D must append to what the earlier presses left in the same request list. The list
// is named after the log without its digits: BBS0315.LOG gives BBS.EX.
TEST(Download, DOnEachRecordOfTheListWritesItsLineAndLeavesTheScreenCellByCell) {
  WriterRun run;
  ASSERT_TRUE(run.start({}));
  // A request line is "DL", a TAB, the SIG name, the record number right-aligned in six columns ("
  // 123", "    45"), a comma and the file name found in the title.
  const std::string lines[worked::kRecords] = {"DL\tPROGRAM   123,Hello.lzh",
                                               "DL\t** MAIL **    45,Meeting.lzh",
                                               "DL\tPROGRAM   124,Second.lzh"};
  Lines expected;
  for (int r = 0; r < worked::kRecords; ++r) {
    SCOPED_TRACE("record " + std::to_string(r));
    if (r > 0) run.session->press(Key::Down);
    // The search for the notice starts at this offset in the raw output. Without it, the notice
    // drawn for an earlier record would satisfy the check.
    const std::size_t output_before = run.session->output().size();
    // The second record gets a lower-case d, so both cases of the key are covered.
    EXPECT_TRUE(run.key_leaving_the_screen(r == 1 ? U'd' : U'D'));
    EXPECT_NE(run.session->output().find(kNotice, output_before), std::string::npos)
        << "the notice was never drawn";
    expected.push_back(lines[r]);
    // The whole file is compared after each press, so a lost, repeated or rewritten line shows up
    // at the record that caused it.
    EXPECT_EQ(run.read("BBS.EX"), dos_lines(expected));
  }
  // The bar keys still work on the page the notice stood over.
  run.session->press(Key::Up);
  // Two presses of Down took the bar from row 1 to row 3, so one Up must put it on row 2, the
  // mail, whose bar is magenta.
  EXPECT_TRUE(attr_over(run.screen(), 2, 0, 80, attr::kMagentaReverse));
  EXPECT_TRUE(run.stand_ins.runs(kEditorStandIn).empty());
  EXPECT_TRUE(run.leave());
  EXPECT_EQ(run.read("BBS.EX"), dos_lines(expected)) << "the list outlives the run";
}

TEST(Download, DInTheViewerTakesTheFileNameFromAJapaneseTitle) {
  WriterRun run;
  // The title bytes are Shift_JIS. One file name opens its title and the other follows Japanese
  // words, so the name has to be found in either place.
  run.dir.write("GAMES.LOG", LogBuilder()
                                 .sig("GAMES")
                                 // "GAME.LZH  新作"
                                 .record(kNarrowHeader, 31, "95/05/01", "20:00:00", "GAM0001",
                                         "GAME.LZH  \x90V\x8D\xEC", {"a new game"})
                                 // "新作ゲーム TOOLS.LZH"
                                 .record(kNarrowHeader, 32, "95/05/02", "21:00:00", "GAM0001",
                                         "\x90V\x8D\xEC\x83Q\x81[\x83\x80 TOOLS.LZH", {"tools"})
                                 .bytes());
  ASSERT_TRUE(run.start({}, "GAMES.LOG"));
  run.session->press(Key::Enter);
  for (const char* line : {"DL\tGAMES    31,GAME.LZH", "DL\tGAMES    32,TOOLS.LZH"}) {
    SCOPED_TRACE(line);
    ASSERT_TRUE(viewer_back(run.screen())) << shown(run.screen());
    const std::size_t output_before = run.session->output().size();
    EXPECT_TRUE(run.key_leaving_the_screen(U'D'));
    EXPECT_NE(run.session->output().find(kNotice, output_before), std::string::npos);
    // Only the tail is compared here because the file grows with each pass; the exact comparison
    // after the loop shows that nothing else went in.
    EXPECT_TRUE(run.read("GAMES.EX").ends_with(std::string(line) + "\r\n")) << run.read("GAMES.EX");
    run.session->press(Key::Right);
  }
  EXPECT_EQ(run.read("GAMES.EX"),
            dos_lines({"DL\tGAMES    31,GAME.LZH", "DL\tGAMES    32,TOOLS.LZH"}));
  run.session->press(Key::Escape);
  EXPECT_TRUE(run.leave());
}

// The notice names the list it wrote to; the same request again, from the list or the viewer,
// is written only after a yes, other keys leaving the list as it was and the screen too.
TEST(Download, TheSameRequestAgainAsksFirst) {
  WriterRun run;
  ASSERT_TRUE(run.start({}));
  const std::string line = "DL\tPROGRAM   123,Hello.lzh";
  std::size_t from = run.session->output().size();
  ASSERT_TRUE(run.key_leaving_the_screen(U'D'));
  EXPECT_NE(run.session->output().find("BBS.EX に書き出しました", from), std::string::npos);
  const auto asked = [](const Emulator& s) {
    return static_cast<bool>(text_at(
        s, 24, 0, " 同じ要求が既にあります。もう一度書きますか？ [Y]:はい/[他のキー]:いいえ"));
  };
  struct Answer {
    bool viewer;
    char32_t key;
    std::size_t lines;
  };
  for (const Answer& a : {Answer{false, U'n', 1}, Answer{false, U'D', 1}, Answer{true, U'Y', 2},
                          Answer{false, U'y', 3}}) {
    SCOPED_TRACE(std::string(1, static_cast<char>(a.key)) + (a.viewer ? " in the viewer" : ""));
    if (a.viewer) run.session->press(Key::Enter);
    const auto back = a.viewer ? viewer_back : title_list_back;
    ASSERT_TRUE(back(run.screen())) << shown(run.screen());
    const ScreenSnapshot before = snapshot(run.screen());
    run.session->type(U'D');
    ASSERT_TRUE(run.session->pump_until(asked)) << shown(run.screen());
    from = run.session->output().size();
    run.session->type(a.key);
    ASSERT_TRUE(run.session->pump_until([&](const Emulator& s) {
      return back(s) && same_screen(before, s) &&
             run.read("BBS.EX") == dos_lines(Lines(a.lines, line));
    })) << shown(run.screen())
        << run.read("BBS.EX");
    const bool yes = a.key == U'Y' || a.key == U'y';
    EXPECT_EQ(run.session->output().find("書き出しました", from) != std::string::npos, yes);
    if (a.viewer) run.session->press(Key::Escape);
  }
  EXPECT_TRUE(run.leave());
}

TEST(Decoder, IRunsTheDecoderOnTheArticleTextAlone) {
  WriterRun run;
  ASSERT_TRUE(run.start({}));
  // The decoder is given the body alone, with its CRLF line ends and without the record's header
  // or title.
  const std::string texts[worked::kRecords] = {"First line of the article.\r\n",
                                               "Text of the mail.\r\n", "Text.\r\n"};
  for (int r = 0; r < worked::kRecords; ++r) {
    SCOPED_TRACE("record " + std::to_string(r));
    if (r > 0) run.session->press(Key::Down);
    const ScreenSnapshot before = snapshot(run.screen());
    ASSERT_TRUE(run.child_and_back([&] { run.session->type(r == 1 ? U'i' : U'I'); }, "ish",
                                   static_cast<std::size_t>(r) + 1, title_list_back));
    EXPECT_TRUE(banner_row(run.screen(), "BBS0315.LOG"));
    EXPECT_TRUE(same_screen(before, run.screen()));
    const StandInRun ish = run.stand_ins.runs("ish").back();
    EXPECT_EQ(ish.arguments, Lines{run.quote_argument()});
    // This has to be an ASSERT, since the next line indexes the vector.
    ASSERT_EQ(ish.files.size(), 1u);
    EXPECT_EQ(ish.files[0], texts[r]);
  }
  // From the viewer, on the article that runs to the end of the log.
  run.session->press(Key::Enter);
  // The bar still stands on the third record, so Enter opened that one and the text expected below
  // is texts[2].
  const ScreenSnapshot viewer = snapshot(run.screen());
  ASSERT_TRUE(run.child_and_back([&] { run.session->type(U'I'); }, "ish", 4, viewer_back));
  EXPECT_TRUE(same_screen(viewer, run.screen()));
  EXPECT_EQ(run.stand_ins.runs("ish").back().files[0], texts[2]);
  run.session->press(Key::Escape);

  EXPECT_TRUE(run.stand_ins.runs(kEditorStandIn).empty());
  EXPECT_FALSE(run.dir.exists("BBS.UP"));
  EXPECT_TRUE(run.leave());
}

// The telegram lies between two articles, one Down or one Right from the first. GoogleTest builds
// a new fixture object for each test, so no request file or child run carries over from one to the
// next.
class OnATelegram : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.dir.write(
        "NEWS.LOG",
        LogBuilder()
            .sig("NEWS")
            .record(kNarrowHeader, 7, "95/04/01", "10:00:00", "AAA0001", "First", {"one"})
            .record(kTelegramHeader, 3, "95/04/02", "11:30:00", "BBB0002", "Call me")
            .record(kNarrowHeader, 8, "95/04/03", "12:00:00", "AAA0001", "Last", {"two"})
            .bytes());
    // HANDLE supplies the name expected in the mail's stamp, and L_OPT. the "+" that precedes the
    // line number in the editor's arguments.
    ASSERT_TRUE(run_.start({"HANDLE TARO", "L_OPT. +"}, "NEWS.LOG"));
  }

  // Keys that do nothing at all: no file, no child, not a cell changed.
  void expect_refused(const std::u32string& keys) {
    // One snapshot serves for all the keys, so a small change made by one key cannot become the
    // reference for the next.
    const ScreenSnapshot before = snapshot(run_.screen());
    for (char32_t key : keys) {
      SCOPED_TRACE(to_utf8(std::u32string(1, key)));
      run_.session->type(key);
      EXPECT_TRUE(same_screen(before, run_.screen()));
    }
    EXPECT_FALSE(run_.dir.exists("NEWS.UP"));
    EXPECT_FALSE(run_.dir.exists("NEWS.EX"));
    EXPECT_FALSE(run_.dir.work_file_exists("@TAVRIN@.TMP"));
    EXPECT_TRUE(run_.stand_ins.runs("ish").empty());
  }

  // M: a new mail to the telegram's sender, the log beside it (no editor known to take a line
  // option for it).
  void expect_mail(std::size_t runs, bool (*back)(const Emulator&), int editor_line) {
    const ScreenSnapshot before = snapshot(run_.screen());
    ASSERT_TRUE(run_.child_and_back([&] { run_.session->type(U'M'); }, kEditorStandIn, runs, back));
    EXPECT_TRUE(same_screen(before, run_.screen()));
    // The editor gets the line to start on, the script, and the log's full path as a second file
    // to read beside it.
    EXPECT_EQ(run_.stand_ins.runs(kEditorStandIn).back().arguments,
              (Lines{"+" + std::to_string(editor_line), "NEWS.UP", run_.dir.path() + "/NEWS.LOG"}));
  }

  WriterRun run_;
};

TEST_F(OnATelegram, TheTitleListRefusesRDIEAndBAndMWritesAMail) {
  run_.session->press(Key::Down);
  ASSERT_TRUE(attr_over(run_.screen(), 2, 0, 80, attr::kCyanReverse)) << "the bar on it";
  expect_refused(U"RDIEBi");
  expect_mail(1, title_list_back, 6);
  // The stamp depends on the clock, so it is replaced by a fixed mark before the comparison, given
  // the handle and the span from the start of the run to now.
  EXPECT_EQ(with_stamps_marked(run_.read("NEWS.UP"), "TARO", run_.started, std::time(nullptr)),
            dos_lines({"M", "W", "BBB0002", "Y", "N", "[    ]", "", "", "", std::string(kStampMark),
                       "^", "Y", ";"}));
  EXPECT_TRUE(run_.leave());
}

TEST_F(OnATelegram, TheViewerSteppedOntoItRefusesRDAndIAndMWritesAMail) {
  run_.session->press(Key::Enter);
  run_.session->press(Key::Right);
  ASSERT_TRUE(viewer_back(run_.screen())) << shown(run_.screen());
  // Without this check the refusals below could be tested on an article by mistake.
  ASSERT_TRUE(text_at(run_.screen(), 4, 0, texts::kTelegramBanner)) << shown(run_.screen());
  expect_refused(U"RDIr");
  expect_mail(1, viewer_back, 6);
  run_.session->press(Key::Escape);
  EXPECT_TRUE(run_.leave());
}

}  // namespace
}  // namespace tavrin::e2e
