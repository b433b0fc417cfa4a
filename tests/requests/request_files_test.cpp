#include "requests/request_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "platform/fatal_error.hpp"
#include "request_fixture.hpp"
#include "requests/responses.hpp"
#include "requests/transfers.hpp"
#include "screens/notices.hpp"
#include "support/screen_support.hpp"

namespace tavrin {
namespace {

using testing::read_file;
using testing::RequestFixture;
using testing::write_file;

// Another run's hold of a request file, as while its editor has it.
struct OtherRun {
  // A lock that cannot be taken is reported through ADD_FAILURE, because gtest's fatal assertions
  // cannot be used in a constructor. The test then runs on, and its later checks fail too.
  explicit OtherRun(const std::string& path) {
    FileFailure failure;
    lock = RequestLock::open(path, failure);
    if (!lock || lock->try_take(failure) != RequestLock::Taken::yes) {
      ADD_FAILURE() << "the other run's lock: " << failure.text();
    }
  }
  // The file is held for as long as this lives; destroying the object lets the waiting run in.
  std::optional<RequestLock> lock;
};

// Compares the whole bottom row, blanks included, so remains of the key help behind a shorter
// notice would show. The expected line is the English one.
bool shows_being_edited(const TextScreen& frame, std::string_view name) {
  return testing::screen_sjis(frame, 0, frame.rows - 1, 80) == being_edited_line(name, false);
}

// " BBS.UP" takes 7 cells, so the blanks after the notice number 80 - 7 - its size in bytes, in
// either language.
TEST(BeingEditedLine, TheNameAndTheNoticeIn80Cells) {
  for (const bool japanese : {false, true}) {
    const std::string_view notice = in_language(kBeingEditedNotice, japanese);
    EXPECT_EQ(being_edited_line("BBS.UP", japanese),
              " BBS.UP" + std::string(notice) + std::string(80 - 7 - notice.size(), ' '));
  }
  // A long name is cut, never inside a character.
  const std::string long_name = std::string(31, 'N') + "\x90V";  // then "新"
  // 31 + 2 = 33 bytes, doubled, make a name of 66. The line must still be exactly 80 bytes, and
  // its first 34 are the blank and the first copy, whose two-byte character has to come through
  // whole.
  const std::string cut = being_edited_line(long_name + long_name, true);
  EXPECT_EQ(cut.size(), 80u);
  EXPECT_EQ(cut.substr(0, 1 + long_name.size()), " " + long_name);
}

// While another run holds the file, the key-help line says so and the run waits; once it is
// free the script goes in, and the lock stays held while this run's editor has the file.
TEST(HoldRequestFile, WaitsWhileAnotherRunHasTheFileAndHoldsItWhileTheEditorRuns) {
  // The line option is switched on so that the editor's first argument tells where the script
  // began.
  RequestFixture f;
  f.config.l_opt = "+";
  // The editor notes whether the lock is held as it runs: flock -n fails then.
  write_file(f.config.editor + "-lock", "#!/bin/sh\nflock -n '" + f.dir.file(".BBS.UP.lock") +
                                            "' true && echo free || " + "echo held\n");
  std::filesystem::permissions(f.config.editor + "-lock", std::filesystem::perms::owner_all);
  // The wrapper runs the lock probe first and then becomes the recording editor with the same
  // arguments, so editor_runs() still works. Both paths are built from config.editor while it
  // names the recording editor, hence before it is pointed at the wrapper.
  write_file(f.dir.file("wrapper"), "#!/bin/sh\n'" + f.config.editor + "-lock' > '" +
                                        f.dir.file("lock-seen") + "'\nexec '" + f.config.editor +
                                        "' \"$@\"\n");
  std::filesystem::permissions(f.dir.file("wrapper"), std::filesystem::perms::owner_all);
  f.config.editor = f.dir.file("wrapper");
  // On the heap, so that the wait hook can end the other run while compose_message is still
  // waiting.
  auto other = std::make_unique<OtherRun>(f.upload_scripts());
  int released_at = 0;
  // Nothing is let go until the hook is handed 3, so a writer that tried the lock once and gave up
  // would fail here.
  f.console.set_wait_hook([&](int wait) {
    if (wait == 3) {
      // The other run appends and its editor ends.
      FileFailure failure;
      // The append goes through the lock still held, and only then is the lock dropped. The other
      // way round, the waiting run could write first and the order checked below would not be
      // certain.
      append_to_request_file(*other->lock, "OTHER\n", failure);
      other.reset();
      released_at = wait;
    }
  });

  compose_message(f.setup(), "PROGRAM", "", 1);

  EXPECT_EQ(released_at, 3);
  const std::vector<TextScreen>& frames = f.console.frame_history();
  ASSERT_FALSE(frames.empty());
  EXPECT_TRUE(shows_being_edited(frames.front(), "BBS.UP"))
      << testing::screen_sjis(frames.front(), 0, 24, 80);
  const std::string text = read_file(f.upload_scripts());
  EXPECT_EQ(text.substr(0, 7), "OTHER\r\n") << "the script after what the other run wrote";
  // "OTHER" with CR LF is 7 bytes, so the script starts at offset 7.
  EXPECT_EQ(text.substr(7, 10), ";PROGRAM\r\n");
  ASSERT_EQ(f.editor_runs().size(), 1u);
  // A new topic opens the editor on the third line of its script; the other run's single line
  // moves that to 4. The line therefore has to be worked out after the wait, not before it.
  EXPECT_EQ(f.editor_runs()[0].front(), "+4") << "its own script's line";
  // The probe wrote "held" because flock could not get the lock while the editor ran.
  EXPECT_EQ(read_file(f.dir.file("lock-seen")), "held\n");
  // Released once the editor is done.
  FileFailure failure;
  std::optional<RequestLock> after = RequestLock::open(f.upload_scripts(), failure);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->try_take(failure), RequestLock::Taken::yes);
}

// The lock is held through the whole of each case, so Esc is the one way out of the wait. It is
// typed ahead because the call does not return until it has been read.
TEST(HoldRequestFile, EscGivesUpAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::function<void(RequestFixture&)> request;
    std::string file;
  };
  const Case cases[] = {
      {"a response",
       [](RequestFixture& f) { EXPECT_FALSE(compose_response(f.setup(), *f.log, f.record(0))); },
       "BBS.UP"},
      {"a new topic",
       [](RequestFixture& f) { EXPECT_FALSE(compose_message(f.setup(), "PROGRAM", "", 1)); },
       "BBS.UP"},
      {"a download", [](RequestFixture& f) { request_download(f.setup(), f.record(0)); }, "BBS.EX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestFixture f;
    const std::string path = f.dir.file(c.file);
    OtherRun other(path);
    f.screen.fkey_line = 0;
    // Copied before the request, so that every cell and attribute can be compared once the notice
    // has gone.
    const TextScreen before = f.screen;
    f.console.type_key(kKeyEsc);
    c.request(f);
    EXPECT_FALSE(testing::file_exists(path));
    EXPECT_TRUE(f.editor_runs().empty());
    EXPECT_FALSE(testing::file_exists(f.quote_file())) << "no quote for a response given up";
    ASSERT_FALSE(f.console.frame_history().empty());
    // The last recorded frame still has the notice on it. That the row was put back is checked on
    // f.screen itself.
    EXPECT_TRUE(shows_being_edited(f.console.frame_history().back(), c.file));
    EXPECT_EQ(f.screen.codes, before.codes) << "the key-help line put back";
    EXPECT_EQ(f.screen.attrs, before.attrs);
  }
}

TEST(HoldRequestFile, ASizeChangeWhileWaitingDrawsTheScreenAndTheLineAgain) {
  RequestFixture f;
  OtherRun other(f.transfer_list());
  // Counts calls of the function handed to setup(): one change of size has to bring exactly one
  // redraw.
  int redraws = 0;
  // The two events are read in this order: the change of size is dealt with during the wait, then
  // Esc ends it. With Esc first the change would not be met while waiting.
  f.console.type_resize(30, 80);
  f.console.type_key(kKeyEsc);
  request_bmail(f.setup([&] { ++redraws; }), "XYZ9876", "PROG.LZH");
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(f.screen.rows, 30);
  // Frames from before the change have 25 rows, so the search goes through all of them for one of
  // 30 rows with the notice on row 29, the new bottom.
  bool on_new_bottom_row = false;
  for (const TextScreen& frame : f.console.frame_history())
    on_new_bottom_row =
        on_new_bottom_row || (frame.rows == 30 && shows_being_edited(frame, "BBS.EX"));
  EXPECT_TRUE(on_new_bottom_row);
  EXPECT_FALSE(testing::file_exists(f.transfer_list()));
}

TEST(AppendRequest, AFailureEndsTheRunSayingWhatTheFileHolds) {
  RequestFixture f;
  // /dev/full can be opened but a write to it fails with ENOSPC, so what is tested is a failing
  // append and not a failing open.
  std::filesystem::create_symlink("/dev/full", f.transfer_list());
  try {
    const WriterSetup setup = f.setup();
    write_request(setup,
                  {.file = setup.paths.transfer_list, .text = "DL\tPROGRAM   123,GAME.LZH\n"});
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    // A failed write ends the run under the same code as a file that cannot be opened; the note,
    // path and system message together, tells the cause.
    EXPECT_EQ(error.code, kFatalFileNotOpened);
    EXPECT_EQ(error.note, f.transfer_list() + ": No space left on device");
  }
}

// Whether some run holds the request file's lock: taking it from here fails then.
bool lock_held(const std::string& path) {
  // Asks by trying to take the lock. If that works, the lock goes again on return, so the question
  // leaves nothing held. Only "busy" counts as held: a lock file that cannot be opened gives
  // false.
  FileFailure failure;
  std::optional<RequestLock> lock = RequestLock::open(path, failure);
  return lock && lock->try_take(failure) == RequestLock::Taken::busy;
}

// The question before a request goes in twice, and the notice while it goes in: each asked
// for by the kind, each given with the file let go or held as another run needs it.
TEST(WriteRequest, TheQuestionBeforeARepeatAndTheNoticeWhileItIsWritten) {
  // As the file holds it, with CR LF. The request's text below ends in a bare newline, so finding
  // a repeat has to allow for the conversion.
  const std::string line = "DL\tPROGRAM   123,GAME.LZH\r\n";
  const std::string other = "BM\tXYZ9876 PROG.LZH\r\n";
  struct Case {
    const char* name;
    std::string before;  // the list before
    bool asks;
    bool notice;
    bool answer;  // to the question, when it comes
    // How often the question must come: at most once, and only where the line is there already and
    // the kind asks.
    int questions;
    bool written;
  };
  const Case cases[] = {
      {"a new line", other, false, false, false, 0, true},
      {"a new line of a kind that asks: no question", other, true, false, false, 0, true},
      {"there already, a kind that does not ask", line, false, false, false, 0, true},
      {"there already, no", other + line, true, false, false, 1, false},
      {"there already, yes", other + line, true, false, true, 1, true},
      {"there already, after a Ctrl-Z: read up to it", other + "\x1A" + line, true, false, false, 0,
       true},
      {"under the notice", other, false, true, false, 0, true},
      {"there already, yes, under the notice", line, true, true, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestFixture f;
    write_file(f.transfer_list(), c.before);
    WriterSetup setup = f.setup();
    int questions = 0;
    // The lock is let go for the question, so after a yes it has to be taken again before the
    // append; the last case sees it held once more in show_written.
    setup.ask_again = [&] {
      ++questions;
      EXPECT_FALSE(lock_held(f.transfer_list())) << "no other run waits on the question";
      return c.answer;
    };
    std::vector<std::string> notices;
    // The append happens inside write(), which also lets the lock go. That is why the file must
    // still be as before ahead of the call, and the lock free right after it, while the notice may
    // stay up longer.
    setup.show_written = [&](std::string_view name, const std::function<void()>& write) {
      notices.emplace_back(name);
      EXPECT_TRUE(lock_held(f.transfer_list()));
      EXPECT_EQ(read_file(f.transfer_list()), c.before) << "written under the notice";
      write();
      EXPECT_FALSE(lock_held(f.transfer_list())) << "let go before the notice has stood";
    };
    const std::optional<ChildRun> run =
        write_request(setup, {.file = setup.paths.transfer_list,
                              .text = "DL\tPROGRAM   123,GAME.LZH\n",
                              .asks_before_repeating = c.asks,
                              .written_notice = c.notice});
    EXPECT_EQ(questions, c.questions);
    // An empty result means the request was given up at the question. A request written without an
    // editor still returns a ChildRun.
    EXPECT_EQ(run.has_value(), c.written);
    std::string after = c.before;
    // Only a Ctrl-Z that is the very last byte is replaced. In the case with one in the middle the
    // file ends in a newline, so the mark stays and the new line goes after everything.
    if (c.written && !after.empty() && after.back() == '\x1A') after.pop_back();
    if (c.written) after += line;
    EXPECT_EQ(read_file(f.transfer_list()), after);
    // The notice gets the bare file name, without its directory.
    EXPECT_EQ(notices, c.notice ? std::vector<std::string>{"BBS.EX"} : std::vector<std::string>{});
    EXPECT_FALSE(lock_held(f.transfer_list()));
    if (run) {
      EXPECT_FALSE(run->unchanged) << "no editor, nothing to take back";
    }
  }
}

// What a kind does around the append happens with the file held: what it makes ready before
// (and adds to the text only then), the editor after; an append the editor left as it was is
// noted, one written after is not.
TEST(WriteRequest, BeforeAndAfterTheAppendTheFileIsHeld) {
  // The two passes differ only in whether the editor adds a line of its own, which decides if the
  // append is reported as unchanged.
  for (const bool written_after : {false, true}) {
    SCOPED_TRACE(written_after);
    RequestFixture f;
    write_file(f.upload_scripts(), "ONE\r\nTWO\r\n");
    const WriterSetup setup = f.setup();
    std::vector<std::string> steps;
    const std::optional<ChildRun> run =
        write_request(setup, {.file = setup.paths.upload_scripts,
                              .text = "HEAD\n",
                              .before_append =
                                  [&](std::string& text) {
                                    steps.push_back("before");
                                    EXPECT_TRUE(lock_held(f.upload_scripts()));
                                    EXPECT_EQ(read_file(f.upload_scripts()), "ONE\r\nTWO\r\n");
                                    text += "TAIL\n";
                                  },
                              .edit =
                                  [&](const std::string& path, std::int64_t first_line) {
                                    steps.push_back("edit");
                                    EXPECT_TRUE(lock_held(f.upload_scripts()));
                                    EXPECT_EQ(path, f.upload_scripts());
                                    EXPECT_EQ(first_line, 3);
                                    EXPECT_EQ(read_file(path), "ONE\r\nTWO\r\nHEAD\r\nTAIL\r\n");
                                    if (written_after)
                                      write_file(path, read_file(path) + "MORE\r\n");
                                    // No process is started; the result just says that one was, as
                                    // a real editor run would.
                                    ChildRun ran;
                                    ran.outcome.started = true;
                                    return ran;
                                  }});
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "edit"}));
    EXPECT_FALSE(lock_held(f.upload_scripts())) << "let go once the editor has ended";
    ASSERT_TRUE(run);
    EXPECT_EQ(run->unchanged.has_value(), !written_after);
    if (run->unchanged) {
      EXPECT_EQ(run->unchanged->path, setup.paths.upload_scripts);
      // Just the appended bytes in their CR LF form, without ONE and TWO, which were there before.
      EXPECT_EQ(run->unchanged->bytes.bytes, "HEAD\r\nTAIL\r\n");
    }
  }
}

}  // namespace
}  // namespace tavrin
