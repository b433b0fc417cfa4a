// S, | and the user commands' placeholders on the terminal: the record saved into a file under
// the name offered or one typed, a file that is there kept without a yes, a write that fails
// said on the key-help line with the file as it was; a command given the record on its
// standard input with the terminal, its output standing until a key; %f and %n in USER=.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>

#include "harness/browse_checks.hpp"
#include "harness/fault_shim.hpp"
#include "harness/prompt_checks.hpp"
#include "harness/screen_checks.hpp"
#include "harness/screen_snapshot.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

using Key = Emulator::Key;

const std::string kSeparator = std::string(79, '-');
// The worked example's first record as S and | give it in a UTF-8 locale.
const std::string kFirstRecord =
    kSeparator + "\nSIG:[ PROGRAM                  ]   NUM:  123  DATE:95/03/14  TIME:21:05:33\n" +
    "ID:ABC1234   TITLE:Hello world\n" + kSeparator + "\nFirst line of the article.\n";
constexpr std::string_view kSaveQuestion = "   保存するファイル名を入力してください。";
constexpr std::string_view kPipeQuestion = "   記事を渡すコマンドを入力してください。";
constexpr std::string_view kPressAKey = "-- Press any key to go back --";

// The key-help line, the bottom row, begins with the text.
std::function<bool(const Emulator&)> bottom_row(std::string_view utf8) {
  return [utf8](const Emulator& s) { return static_cast<bool>(text_at(s, s.rows() - 1, 0, utf8)); };
}

bool prompt_asks(const Emulator& s, std::string_view question) {
  return static_cast<bool>(text_at(s, 11, 12, question));
}

// The prompt's field holds the text, the cursor after it.
::testing::AssertionResult field_holds(const Emulator& s, std::string_view utf8) {
  if (auto field = text_at(s, 12, 12, " >" + std::string(utf8) + " "); !field) return field;
  const int column = 14 + old_screen_cells(utf8);
  if (!s.cursor_visible() || s.cursor().row != 12 || s.cursor().column != column) {
    return ::testing::AssertionFailure() << "the cursor is not at row 12 column " << column;
  }
  return ::testing::AssertionSuccess();
}

// S, the prompt with the name offered, then the keys given and Return.
::testing::AssertionResult save(WriterRun& run, std::string_view offered,
                                const std::function<void()>& edit = {}) {
  run.session->type(U'S');
  const Emulator& s = run.screen();
  if (!run.session->pump_until([](const Emulator& e) { return prompt_asks(e, kSaveQuestion); })) {
    return ::testing::AssertionFailure() << "no prompt\n" << shown(s);
  }
  if (auto field = field_holds(s, offered); !field) return field;
  if (edit) edit();
  run.session->press(Key::Enter);
  return ::testing::AssertionSuccess();
}

TEST(Save, SOffersTheRecordsNameAndWritesItInTheLocalesCodeset) {
  WriterRun run;
  ASSERT_TRUE(run.start({}));
  const Emulator& s = run.screen();
  std::vector<std::string> before;
  for (int row = 0; row < 24; ++row)
    before.push_back(s.row_text(row));
  ASSERT_TRUE(save(run, "PROGRAM-123.txt"));
  ASSERT_TRUE(run.session->pump_until(bottom_row(" PROGRAM-123.txt saved"))) << shown(s);
  EXPECT_EQ(run.read("PROGRAM-123.txt"), kFirstRecord);
  // Mails are private: the file is the user's alone.
  EXPECT_EQ(std::filesystem::status(run.dir.file("PROGRAM-123.txt")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  for (int row = 0; row < 24; ++row)
    EXPECT_EQ(s.row_text(row), before[static_cast<std::size_t>(row)]) << "row " << row;
  // The notice stands until the next key; the key acts as ever.
  run.session->press(Key::Down);
  EXPECT_TRUE(text_at(s, 24, 0, " [RET]:読む"));
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kMagentaReverse));
  EXPECT_TRUE(run.leave());
  EXPECT_EQ(run.read("PROGRAM-123.txt"), kFirstRecord) << "the file outlives the run";
}

// A file that is there: Y replaces it, A adds the record after its end, any other key keeps
// it as it was.
TEST(Save, AFileThatIsThereIsReplacedOrAddedToOnlyAfterItsKey) {
  struct Case {
    char32_t key;
    const char* notice;  // after the name; none: the title list back, nothing said
    std::string holds;
  };
  const std::string notes = "the user's notes\n";
  const Case cases[] = {
      {U'n', nullptr, notes},
      {U'\r', nullptr, notes},
      {U'y', " saved", kFirstRecord},
      {U'A', " added to", notes + kFirstRecord},
  };
  WriterRun run;
  ASSERT_TRUE(run.start({}));
  const Emulator& s = run.screen();
  const auto question =
      bottom_row(" PROGRAM-123.txt is there already.  [Y]:replace/[A]:add/[other keys]:keep");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    run.dir.write("PROGRAM-123.txt", notes);
    ASSERT_TRUE(save(run, "PROGRAM-123.txt"));
    ASSERT_TRUE(run.session->pump_until(question)) << shown(s);
    run.session->type(c.key);
    if (c.notice != nullptr) {
      ASSERT_TRUE(run.session->pump_until(bottom_row(" PROGRAM-123.txt" + std::string(c.notice))))
          << shown(s);
      run.session->press(Key::Down);
      run.session->press(Key::Up);
    }
    ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(s);
    EXPECT_EQ(run.read("PROGRAM-123.txt"), c.holds);
  }
  EXPECT_TRUE(run.leave());
}

// A directory typed: the record goes into it under the name offered, without a question.
TEST(Save, ADirectoryTypedTakesTheRecordUnderTheNameOffered) {
  WriterRun run;
  std::filesystem::create_directory(run.dir.file("saved"));
  ASSERT_TRUE(run.start({}));
  const Emulator& s = run.screen();
  for (const char* typed : {"saved", "saved/"}) {
    SCOPED_TRACE(typed);
    std::filesystem::remove(run.dir.file("saved/PROGRAM-123.txt"));
    // The name offered is selected: what is typed takes its place.
    ASSERT_TRUE(save(run, "PROGRAM-123.txt", [&] { type_text(*run.session, typed); }));
    ASSERT_TRUE(run.session->pump_until(bottom_row(" saved/PROGRAM-123.txt saved"))) << shown(s);
    EXPECT_EQ(run.read("saved/PROGRAM-123.txt"), kFirstRecord);
    run.session->press(Key::Down);
    run.session->press(Key::Up);
  }
  EXPECT_TRUE(run.leave());
}

// The name offered stands selected (reversed) until a key; Tab completes the names of files
// there; Up gives back a name saved before.
TEST(Save, TheNameOfferedIsSelectedAndTabCompletesFileNames) {
  WriterRun run;
  std::filesystem::create_directory(run.dir.file("saved"));
  run.dir.write("saved/notes-2027.txt", "");
  run.dir.write("saved/notes-2028.txt", "");
  ASSERT_TRUE(run.start({}));
  const Emulator& s = run.screen();
  ASSERT_TRUE(save(run, "PROGRAM-123.txt", [&] {
    EXPECT_TRUE(attr_over(s, 12, 14, 15, attr::kWhite | 0x04)) << "not shown selected";
    run.session->press(Key::End);  // ends the selection, the name stays
    EXPECT_TRUE(field_holds(s, "PROGRAM-123.txt")) << shown(s);
    EXPECT_TRUE(attr_over(s, 12, 14, 15, attr::kWhite));
    run.session->send_raw("\x15");  // Ctrl-U
    type_text(*run.session, "sa");
    run.session->press(Key::Tab);
    EXPECT_TRUE(field_holds(s, "saved/")) << shown(s);
    type_text(*run.session, "n");
    run.session->press(Key::Tab);
    EXPECT_TRUE(field_holds(s, "saved/notes-202")) << shown(s);
    const std::string key_help = s.row_text(24);
    run.session->press(Key::Tab);  // two names go on from it: they are shown
    EXPECT_TRUE(field_holds(s, "saved/notes-202")) << shown(s);
    EXPECT_TRUE(text_at(s, 24, 0, " notes-2027.txt  notes-2028.txt ")) << shown(s);
    type_text(*run.session, "9.txt");
    EXPECT_EQ(s.row_text(24), key_help) << "the names outlived the next key";
  }));
  ASSERT_TRUE(run.session->pump_until(bottom_row(" saved/notes-2029.txt saved"))) << shown(s);
  EXPECT_EQ(run.read("saved/notes-2029.txt"), kFirstRecord);
  run.session->press(Key::Down);
  run.session->type(U'S');
  ASSERT_TRUE(
      run.session->pump_until([](const Emulator& e) { return prompt_asks(e, kSaveQuestion); }));
  ASSERT_TRUE(field_holds(s, "MAIL-45.txt")) << shown(s);
  run.session->press(Key::Up);
  EXPECT_TRUE(field_holds(s, "saved/notes-2029.txt")) << shown(s);
  EXPECT_TRUE(attr_over(s, 12, 14, 20, attr::kWhite)) << "an entry recalled is not selected";
  run.session->press(Key::Escape);
  ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(s);
  // A key between: an Esc right after the one that closed the prompt would be dropped.
  run.session->send_raw("\x0c");
  EXPECT_TRUE(run.leave());
}

TEST(Save, ANameTypedInTheViewerEndingInSjisGetsTheLogsBytes) {
  WriterRun run;
  ASSERT_TRUE(run.start({}));
  run.session->press(Key::Down);
  run.session->press(Key::Enter);
  ASSERT_TRUE(viewer_back(run.screen()));
  ASSERT_TRUE(save(run, "MAIL-45.txt", [&] {
    for (int i = 0; i < 3; ++i)
      run.session->press(Key::Backspace);
    type_text(*run.session, "sjis");
  }));
  const Emulator& s = run.screen();
  ASSERT_TRUE(run.session->pump_until(bottom_row(" MAIL-45.sjis saved"))) << shown(s);
  EXPECT_EQ(run.read("MAIL-45.sjis"),
            kSeparator + "\r\nSIG:[ ** MAIL **               ]   NUM:   45  DATE:95/03/15  " +
                "TIME:08:10:00\r\nID:XYZ9876   TITLE:Meeting\r\n" + kSeparator +
                "\r\nText of the mail.\r\n");
  run.session->press(Key::Escape);
  EXPECT_TRUE(run.leave());
}

// On a full disk the file is as it was, replaced or added to, also where the name is the
// user's own link: the file it leads to is never emptied or cut.
TEST(Save, AWriteThatFailsIsSaidAndLeavesTheFileAsItWas) {
  WriterRun run;
  if (fault_shim_built()) {
    // The disk fills after 100 bytes of the new file.
    run.environment = with_faults("write:PROGRAM-123.txt:ENOSPC:100;write:target.txt:ENOSPC:100");
  }
  run.dir.write("PROGRAM-123.txt", "the user's notes\n");
  run.dir.write("target.txt", "the target's notes\n");
  std::filesystem::create_symlink("target.txt", run.dir.file("save.txt"));
  ASSERT_TRUE(run.start({}));
  const Emulator& s = run.screen();
  struct Case {
    const char* typed;  // none: the name offered
    char32_t key;       // the answer to the question
    const char* file;   // what holds the notes
    const char* notes;
  };
  // The disk fills once for each file, during the first write to it: an addition cut short.
  const Case cases[] = {{nullptr, U'A', "PROGRAM-123.txt", "the user's notes\n"},
                        {nullptr, U'Y', "PROGRAM-123.txt", "the user's notes\n"},
                        {"save.txt", U'A', "target.txt", "the target's notes\n"},
                        {"save.txt", U'Y', "target.txt", "the target's notes\n"}};
  for (const Case& c :
       fault_shim_built() ? std::span<const Case>(cases) : std::span<const Case>()) {
    const std::string name = c.typed != nullptr ? c.typed : "PROGRAM-123.txt";
    SCOPED_TRACE(name + " " + static_cast<char>(c.key));
    ASSERT_TRUE(save(run, "PROGRAM-123.txt", [&] {
      if (c.typed != nullptr) type_text(*run.session, c.typed);
    }));
    ASSERT_TRUE(run.session->pump_until(bottom_row(" " + name + " is there already.")));
    run.session->type(c.key);
    ASSERT_TRUE(
        run.session->pump_until(bottom_row(" Not saved: ./" + name + ": No space left on device")))
        << shown(s);
    EXPECT_EQ(run.read(c.file), c.notes);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(run.dir.path()))
      entries += e.path().filename().string().starts_with("." + std::string(c.file));
    EXPECT_EQ(entries, 0) << "a hidden file left behind";
    run.session->press(Key::Down);
    run.session->press(Key::Up);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(run.dir.file("save.txt")));
  // A directory that is not there.
  ASSERT_TRUE(save(run, "PROGRAM-123.txt", [&] {
    for (int i = 0; i < 15; ++i)
      run.session->press(Key::Backspace);
    type_text(*run.session, "nowhere/a.txt");
  }));
  ASSERT_TRUE(
      run.session->pump_until(bottom_row(" Not saved: nowhere/a.txt: No such file or directory")))
      << shown(s);
  run.session->press(Key::Down);  // the run goes on
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kMagentaReverse));
  EXPECT_TRUE(run.leave());
}

// | with the command typed into its prompt and Return.
::testing::AssertionResult pipe_to(WriterRun& run, std::string_view command) {
  run.session->type(U'|');
  if (!run.session->pump_until([](const Emulator& e) { return prompt_asks(e, kPipeQuestion); })) {
    return ::testing::AssertionFailure() << "no prompt\n" << shown(run.screen());
  }
  type_text(*run.session, command);
  run.session->press(Key::Enter);
  return ::testing::AssertionSuccess();
}

TEST(Pipe, TheCommandReadsTheRecordWithTheTerminalAndItsOutputStandsUntilAKey) {
  WriterRun run;
  run.stand_ins.add("keep", "cat >\"$d/input\"\necho kept the record\n");
  ASSERT_TRUE(run.start({}));
  const ScreenSnapshot before = snapshot(run.screen());
  const Emulator& s = run.screen();
  ASSERT_TRUE(pipe_to(run, "keep -n 'two words'"));
  ASSERT_TRUE(run.stand_ins.wait_runs("keep", 1));
  ASSERT_TRUE(run.session->pump_until(bottom_row(kPressAKey))) << shown(s);
  // The command's output began on row 2 of the cleared screen; the line for the key moved
  // it up a row.
  EXPECT_TRUE(text_at(s, 1, 0, "kept the record")) << shown(s);
  const StandInRun keep = run.stand_ins.runs("keep").front();
  EXPECT_EQ(keep.arguments, (std::vector<std::string>{"-n", "two words"}));
  EXPECT_EQ(keep.note("input"), kFirstRecord);

  run.session->type(U'x');
  ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(s);
  EXPECT_TRUE(same_screen(before, s));
  run.session->press(Key::Down);  // x did nothing more than end the wait
  EXPECT_TRUE(attr_over(s, 2, 0, 80, attr::kMagentaReverse));

  // The shell's screen keeps what the command wrote and the line for the key; the farewell
  // follows them there.
  run.session->press(Key::Escape);
  EXPECT_EQ(run.session->wait_exit().code, 0);
  EXPECT_FALSE(s.alternate_screen());
  int key_row = -1;
  for (int row = 0; row < s.rows(); ++row) {
    if (text_at(s, row, 0, kPressAKey)) key_row = row;
  }
  ASSERT_GT(key_row, 0) << shown(s);
  EXPECT_TRUE(text_at(s, key_row + 1, 2, texts::kFarewell)) << shown(s);
  EXPECT_FALSE(run.dir.work_directory_left());
}

// A size change while the output waits for its key is no key: the output and the wait stay
// (the window grows: a terminal that shrinks may push the top rows away itself),
// and the key that ends the wait does nothing on the list (x would mark the record).
TEST(Pipe, TheWaitAfterTheOutputSurvivesASizeChange) {
  WriterRun run;
  run.stand_ins.add("keep", "cat >/dev/null\necho kept the record\n");
  ASSERT_TRUE(run.start({}));
  const Emulator& s = run.screen();
  ASSERT_TRUE(pipe_to(run, "keep"));
  ASSERT_TRUE(run.session->pump_until(bottom_row(kPressAKey))) << shown(s);
  for (const auto& [rows, columns] : {std::pair{27, 90}, std::pair{30, 100}}) {
    run.session->resize(rows, columns);
    ASSERT_TRUE(run.session->pump_until(bottom_row(kPressAKey))) << rows << "\n" << shown(s);
    EXPECT_NE(s.dump().find("kept the record"), std::string::npos) << shown(s);
    EXPECT_FALSE(shows_title_list(s));
  }
  run.session->type(U'x');
  ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(s);
  EXPECT_EQ(s.rows(), 30);
  EXPECT_TRUE(text_at(s, 1, 0, worked::title_row(0))) << "x marked no record\n" << shown(s);
  EXPECT_TRUE(text_at(s, 29, 0, texts::kKeyHelp)) << shown(s);
  run.session->press(Key::Escape);
  const ExitStatus status = run.session->wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
}

TEST(Pipe, ACommandThatIsNotThereIsNamedOnTheKeyHelpLine) {
  WriterRun run;
  ASSERT_TRUE(run.start({}));
  run.session->press(Key::Enter);
  ASSERT_TRUE(pipe_to(run, "no-such-pager"));
  const Emulator& s = run.screen();
  ASSERT_TRUE(run.session->pump_until(bottom_row(" | no-such-pager not found"))) << shown(s);
  EXPECT_TRUE(viewer_title(s, worked::title_row(0)));
  run.session->press(Key::Escape);
  EXPECT_TRUE(run.leave());
}

TEST(UserCommand, PercentFAndPercentNGiveTheRecordsTextAndNumber) {
  WriterRun run;
  run.stand_ins.add("seen");
  ASSERT_TRUE(run.start({"USER=seen %f %n"}));
  run.session->press(Key::Down);
  run.session->press(Key::Down);
  ASSERT_TRUE(
      run.child_and_back([&] { run.session->press(Key::Home); }, "seen", 1, title_list_back));
  const StandInRun seen = run.stand_ins.runs("seen").front();
  // The work file as the decoder is given it, the number without its column's blanks.
  EXPECT_EQ(seen.arguments, (std::vector<std::string>{run.quote_argument(), "124"}));
  ASSERT_EQ(seen.files.size(), 2u);
  EXPECT_EQ(seen.files[0], "Text.\n");
  EXPECT_TRUE(run.leave());
}

}  // namespace
}  // namespace tavrin::e2e
