// R, M and E on the terminal: the script appended to the upload script file byte for byte,
// the stand-in editor run on it with the arguments of each setting and shown the script
// complete and the quote beside it, and the screen that called it drawn again whole.
#include <gtest/gtest.h>

#include <ostream>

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

// The table of replies below is built at start-up from these two strings, and objects in one
// source file are initialised in the order they are defined, so both must stay above it.
const std::string kStamp(kStampMark);
const std::string kSeparator(79, '-');

// The four lines that end each expected script here, replies and new messages alike. They count in
// the script's length, so they move the editor line of whatever is appended after it.
Lines with_tail(Lines head) {
  head.insert(head.end(), {kStamp, "^", "Y", ";"});
  return head;
}

// The reply to each record of the worked example, the editor line counted from its first
// line, and the quote file written for it.
struct Reply {
  Lines script;
  // Counted from zero, so it is added to the one-based line where the script begins. For a reply
  // it lands on the first empty line after the title: in the first script the title is at index 2
  // and the offset is 3.
  int editor_offset;
  std::string quote;
};

// Indexed by record, in the order of the title list. The mail's reply names the sender and the
// topics' replies name the SIG. In the third title the escape \x17 ends at the R; a title
// beginning with a hexadecimal digit would be taken into the escape, and the literal would have to
// be split there.
const Reply kReplies[worked::kRecords] = {
    {with_tail({";PROGRAM", "W", "Re:Hello world", "", "", ""}), 3,
     dos_lines(
         {kSeparator,
          "SIG:[ PROGRAM" + std::string(17, ' ') + " ]   NUM:  123  DATE:95/03/14  TIME:21:05:33",
          "ID:ABC1234   TITLE:Hello world", kSeparator, "First line of the article."})},
    {with_tail({"M", "W", "XYZ9876", "Y", "N", "Re:Meeting", "", "", ""}), 6,
     dos_lines({kSeparator,
                "SIG:[ ** MAIL **" + std::string(14, ' ') +
                    " ]   NUM:   45  DATE:95/03/15  TIME:08:10:00",
                "ID:XYZ9876   TITLE:Meeting", kSeparator, "Text of the mail."})},
    {with_tail({";PROGRAM", "R", "  124", "\x17Re:Second topic", "", "", ""}), 4,
     dos_lines(
         {kSeparator,
          "SIG:[ PROGRAM" + std::string(17, ' ') + " ]   NUM:  124  DATE:95/03/16  TIME:12:00:00",
          "ID:ABC1234   TITLE:Second topic", kSeparator, "Text."})},
};

// The title is still to be typed, so a bracketed blank stands where a reply has its "Re:" line.
// The script is 13 lines long with its tail.
Lines new_mail(const std::string& to) {
  return with_tail({"M", "W", to, "Y", "N", "[    ]", "", "", ""});
}
// The index of the bracketed title line, not of the empty line after it as in a reply: a new
// message still needs its title.
constexpr int kNewMailOffset = 5;
Lines new_topic(const std::string& sig) {
  return with_tail({";" + sig, "W", "[    ]", "", "", ""});
}
// The bracketed title again, which comes sooner here because a topic has no recipient line and no
// Y and N before it.
constexpr int kNewTopicOffset = 2;

// The time in a stamp differs from run to run, so it is replaced by the fixed mark before
// comparing. The upper bound is read at each call, which covers scripts appended since the last
// one. The name must match the HANDLE line each test puts in its configuration.
std::string marked(const WriterRun& run, std::string_view bytes) {
  return with_stamps_marked(bytes, "TARO", run.started, std::time(nullptr));
}

struct EditorSetting {
  const char* name;
  Lines config;
  bool line_options;  // L_OPT. is set: "+"
  // Not the same as RES_OPEN=LOG being present: that setting has this effect only together with a
  // line option.
  bool log_beside;    // a response shows the log, not the quote
};

// GoogleTest prints a parameter with this operator when a test fails; without it the struct would
// be shown as raw bytes. It has to stay in the struct's own namespace to be found.
std::ostream& operator<<(std::ostream& out, const EditorSetting& setting) {
  return out << setting.name;
}

class Replies : public ::testing::TestWithParam<EditorSetting> {};

// The records are answered one after another in a single run, so the upload file grows and each
// round also proves that the earlier scripts were left alone.
TEST_P(Replies, ROnEachKindOfRecordAppendsItsScriptAndRunsTheEditorOnIt) {
  const EditorSetting& setting = GetParam();
  WriterRun run;
  Lines config = {"HANDLE TARO"};
  config.insert(config.end(), setting.config.begin(), setting.config.end());
  ASSERT_TRUE(run.start(config));
  const std::string log_path = run.dir.path() + "/bbs0315.log";

  std::string expected;
  // The one-based line of the upload file where the next script begins. It advances by the
  // script's whole length, tail included: 1, then 11, then 24.
  int first_line = 1;
  for (int r = 0; r < worked::kRecords; ++r) {
    SCOPED_TRACE("record " + std::to_string(r));
    if (r > 0) run.session->press(Key::Down);
    // Taken after the bar has moved and before the key, so the comparison below covers the bar's
    // position as well as the text.
    const ScreenSnapshot before = snapshot(run.screen());
    // The middle record is answered with a small r, so both cases of the key are exercised. The
    // number is the total of editor runs so far, not the runs of this round.
    ASSERT_TRUE(run.child_and_back([&] { run.session->type(r == 1 ? U'r' : U'R'); }, kEditorStandIn,
                                   static_cast<std::size_t>(r) + 1, title_list_back));
    EXPECT_TRUE(banner_row(run.screen(), "BBS0315.LOG"));
    EXPECT_TRUE(same_screen(before, run.screen()));

    const Reply& reply = kReplies[r];
    expected += dos_lines(reply.script);
    EXPECT_EQ(marked(run, run.read("BBS.UP")), expected);

    const StandInRun editor = run.stand_ins.runs(kEditorStandIn).back();
    // The stand-in is no editor known to take a line option for each file: the script's
    // alone, before it.
    Lines arguments;
    // Over the three records this gives +4, +17 and +28, that is 1 + 3, 11 + 6 and 24 + 4.
    if (setting.line_options)
      arguments.push_back("+" + std::to_string(first_line + reply.editor_offset));
    arguments.push_back("BBS.UP");
    arguments.push_back(setting.log_beside ? log_path : run.quote_argument());
    EXPECT_EQ(editor.arguments, arguments);
    ASSERT_EQ(editor.files.size(), arguments.size());
    const std::size_t script = setting.line_options ? 1 : 0;
    ASSERT_TRUE(editor.files[script].has_value());
    EXPECT_EQ(marked(run, *editor.files[script]), expected)
        << "the script complete before the editor";
    if (setting.log_beside) {
      EXPECT_EQ(editor.files[2], run.read("bbs0315.log"));
      EXPECT_EQ(testing::read_file(run.dir.work_file("@TAVRIN@.TMP")), reply.quote)
          << "the quote is written all the same";
    } else {
      EXPECT_EQ(editor.files.back(), reply.quote);
    }
    first_line += static_cast<int>(reply.script.size());
  }
  EXPECT_TRUE(run.leave());
  EXPECT_EQ(marked(run, run.read("BBS.UP")), expected) << "the scripts outlive the run";
}

// The second case has RES_OPEN=LOG without a line option and still expects the quote. Only the
// last case, with both settings, expects the log.
INSTANTIATE_TEST_SUITE_P(
    EditorSettings, Replies,
    ::testing::Values(EditorSetting{"no_line_option", {}, false, false},
                      EditorSetting{"no_line_option_log", {"RES_OPEN=LOG"}, false, false},
                      EditorSetting{"line_option", {"L_OPT. +"}, true, false},
                      EditorSetting{"line_option_log", {"L_OPT. +", "RES_OPEN=LOG"}, true, true}),
    [](const ::testing::TestParamInfo<EditorSetting>& param_info) {
      return std::string(param_info.param.name);
    });

class Messages : public ::testing::TestWithParam<bool> {};

// M on every kind, E on an article and on a mail, then E and RET in the SIG list, with an
// editor that takes a line option for the file after it (a stand-in named nano).
TEST_P(Messages, MAndEAppendANewMailOrTopicAndShowTheEditorTheLogAtTheRecord) {
  const bool line_options = GetParam();
  WriterRun run;
  constexpr std::string_view kNano = "nano";
  run.stand_ins.add(kNano);
  Lines config = {"HANDLE TARO", "EDITOR nano"};
  if (line_options) config.push_back("L_OPT. +");
  ASSERT_TRUE(run.start(config));
  const std::string log_path = run.dir.path() + "/bbs0315.log";

  struct Step {
    const char* name;
    int bar;       // the record under the bar in the title list, -1 in the SIG list
    char32_t key;  // 0: RET
    Lines script;
    int editor_offset;
    // The line at which the log is to be opened: 4, 7 and 10 for the three records, and 1 from the
    // SIG list, where no record is under the bar.
    int log_line;
  };
  // The SIG list steps must stay last. Once Tab has been pressed the bar counter is -1 and neither
  // loop below moves it, so a later title list step would run on the wrong screen.
  const Step steps[] = {
      {"M on an article: a mail to its sender", 0, U'M', new_mail("ABC1234"), kNewMailOffset, 4},
      {"M on a mail", 1, U'm', new_mail("XYZ9876"), kNewMailOffset, 7},
      {"M on a wide article", 2, U'M', new_mail("ABC1234"), kNewMailOffset, 10},
      {"E on an article: a new topic in its SIG", 2, U'E', new_topic("PROGRAM"), kNewTopicOffset,
       10},
      {"E on a mail: a new mail to its sender", 1, U'e', new_mail("XYZ9876"), kNewMailOffset, 7},
      {"E in the SIG list: a new topic there", -1, U'E', new_topic("PROGRAM"), kNewTopicOffset, 1},
      {"RET in the SIG list: the same", -1, 0, new_topic("PROGRAM"), kNewTopicOffset, 1},
  };
  std::string expected;
  int first_line = 1;
  int bar = 0;
  std::size_t runs = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.bar < 0 && bar >= 0) {
      run.session->press(Key::Tab);
      ASSERT_TRUE(sig_list_back(run.screen())) << shown(run.screen());
      bar = -1;
    }
    // Steps name the record they want and not the keys to reach it, so the bar is walked from
    // wherever the previous step left it. For the mail after the wide article that is one Up, from
    // 2 to 1.
    while (bar >= 0 && bar < step.bar) {
      run.session->press(Key::Down);
      ++bar;
    }
    while (bar > step.bar && step.bar >= 0) {
      run.session->press(Key::Up);
      --bar;
    }
    const ScreenSnapshot before = snapshot(run.screen());
    const auto key = [&] {
      if (step.key == 0) {
        run.session->press(Key::Enter);
      } else {
        run.session->type(step.key);
      }
    };
    // The screen to wait for is the one the key was pressed on, so the SIG list steps must come
    // back to the SIG list and not to the titles.
    ASSERT_TRUE(
        run.child_and_back(key, kNano, ++runs, step.bar < 0 ? sig_list_back : title_list_back));
    EXPECT_TRUE(banner_row(run.screen(), "BBS0315.LOG"));
    EXPECT_TRUE(same_screen(before, run.screen()));

    expected += dos_lines(step.script);
    EXPECT_EQ(marked(run, run.read("BBS.UP")), expected);
    const StandInRun editor = run.stand_ins.runs(kNano).back();
    if (line_options) {
      // Each file has its own line option in front of it, hence four arguments with the script at
      // index 1 and the log at index 3. The first step expects +6 for the script, 1 + 5, and +4
      // for the log.
      EXPECT_EQ(editor.arguments, (Lines{"+" + std::to_string(first_line + step.editor_offset),
                                         "BBS.UP", "+" + std::to_string(step.log_line), log_path}));
      ASSERT_EQ(editor.files.size(), 4u);
      EXPECT_EQ(editor.files[3], run.read("bbs0315.log"));
      ASSERT_TRUE(editor.files[1].has_value());
      EXPECT_EQ(marked(run, *editor.files[1]), expected);
    } else {
      // With no way to open the log at the record, it is left out altogether and the editor gets
      // the script alone.
      EXPECT_EQ(editor.arguments, Lines{"BBS.UP"});
      ASSERT_EQ(editor.files.size(), 1u);
      ASSERT_TRUE(editor.files[0].has_value());
      EXPECT_EQ(marked(run, *editor.files[0]), expected);
    }
    first_line += static_cast<int>(step.script.size());
  }
  // This holds only because no step in this run is a reply; an R added above would write the quote
  // file.
  EXPECT_FALSE(run.dir.work_file_exists("@TAVRIN@.TMP")) << "a new message quotes nothing";
  // The last steps end in the SIG list, so Escape first leads back to the title list, from which
  // the run is left.
  run.session->press(Key::Escape);
  ASSERT_TRUE(title_list_back(run.screen()));
  EXPECT_TRUE(run.leave());
}

INSTANTIATE_TEST_SUITE_P(LineOption, Messages, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return std::string(param_info.param ? "set" : "empty");
                         });

// The viewer's R and M: the same scripts, and the viewer drawn again on the line it showed.
TEST(RepliesFromTheViewer, RAndMComeBackToTheViewer) {
  WriterRun run;
  ASSERT_TRUE(run.start({"HANDLE TARO", "L_OPT. +"}));
  // Two steps down reach the third record, whose reply is the R form with the number line.
  run.session->press(Key::Down);
  run.session->press(Key::Down);
  run.session->press(Key::Enter);
  ASSERT_TRUE(viewer_back(run.screen())) << shown(run.screen());
  const ScreenSnapshot before = snapshot(run.screen());

  ASSERT_TRUE(run.child_and_back([&] { run.session->type(U'R'); }, kEditorStandIn, 1, viewer_back));
  EXPECT_TRUE(same_screen(before, run.screen()));
  ASSERT_TRUE(run.child_and_back([&] { run.session->type(U'm'); }, kEditorStandIn, 2, viewer_back));
  EXPECT_TRUE(same_screen(before, run.screen()));

  EXPECT_EQ(marked(run, run.read("BBS.UP")),
            dos_lines(kReplies[2].script) + dos_lines(new_mail("ABC1234")));
  const std::vector<StandInRun> editors = run.stand_ins.runs(kEditorStandIn);
  EXPECT_EQ(editors[0].arguments, (Lines{"+5", "BBS.UP", run.quote_argument()}));
  EXPECT_EQ(editors[0].files[2], kReplies[2].quote);
  EXPECT_EQ(editors[1].arguments, (Lines{"+17", "BBS.UP", run.dir.path() + "/bbs0315.log"}));

  run.session->press(Key::Enter);
  ASSERT_TRUE(title_list_back(run.screen()));
  // The banner takes row 0, so the third record is on row 3.
  EXPECT_TRUE(attr_over(run.screen(), 3, 0, 80, attr::kGreenReverse)) << "the bar where it was";
  EXPECT_TRUE(run.leave());
}

// A reply to a reply is titled with one "Re:": the record's own prefixes go first, whatever
// the kind of reply.
TEST(RepliesToReplies, TakeOneRe) {
  WriterRun run;
  run.dir.write(
      "RE.LOG",
      LogBuilder()
          .sig("PROGRAM")
          .record(kNarrowHeader, 7, "95/03/14", "21:05:33", "ABC1234", "Re: Re^2: Hello", {"text"})
          .record(kMailHeader, 8, "95/03/15", "08:10:00", "XYZ9876", "RE:Meeting", {"text"})
          .bytes());
  // The name is given in small letters though the file was written in capitals, and the upload
  // file expected below is RE.UP, after this log.
  ASSERT_TRUE(run.start({"HANDLE TARO"}, "re.log"));
  ASSERT_TRUE(
      run.child_and_back([&] { run.session->type(U'R'); }, kEditorStandIn, 1, title_list_back));
  run.session->press(Key::Down);
  ASSERT_TRUE(
      run.child_and_back([&] { run.session->type(U'R'); }, kEditorStandIn, 2, title_list_back));
  // Both "Re: " and "Re^2: " are removed from the first title before one "Re:" is put in front,
  // with no blank after it. The capital "RE:" of the mail is recognised too and comes out as
  // "Re:".
  EXPECT_EQ(marked(run, run.read("RE.UP")),
            dos_lines(with_tail({";PROGRAM", "W", "Re:Hello", "", "", ""})) +
                dos_lines(with_tail({"M", "W", "XYZ9876", "Y", "N", "Re:Meeting", "", "", ""})));
  EXPECT_TRUE(run.leave());
}

}  // namespace
}  // namespace tavrin::e2e
