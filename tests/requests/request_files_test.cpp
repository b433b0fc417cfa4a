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
  explicit OtherRun(const std::string& path) {
    FileFailure failure;
    lock = RequestLock::open(path, failure);
    if (!lock || lock->try_take(failure) != RequestLock::Taken::yes) {
      ADD_FAILURE() << "the other run's lock: " << failure.text();
    }
  }
  std::optional<RequestLock> lock;
};

bool shows_being_edited(const TextScreen& frame, std::string_view name) {
  return testing::screen_sjis(frame, 0, frame.rows - 1, 80) == being_edited_line(name, false);
}

TEST(BeingEditedLine, TheNameAndTheNoticeIn80Cells) {
  for (const bool japanese : {false, true}) {
    const std::string_view notice = in_language(kBeingEditedNotice, japanese);
    EXPECT_EQ(being_edited_line("BBS.UP", japanese),
              " BBS.UP" + std::string(notice) + std::string(80 - 7 - notice.size(), ' '));
  }
  // A long name is cut, never inside a character.
  const std::string long_name = std::string(31, 'N') + "\x90V";  // then "新"
  const std::string cut = being_edited_line(long_name + long_name, true);
  EXPECT_EQ(cut.size(), 80u);
  EXPECT_EQ(cut.substr(0, 1 + long_name.size()), " " + long_name);
}

// While another run holds the file, the key-help line says so and the run waits; once it is
// free the script goes in, and the lock stays held while this run's editor has the file.
TEST(HoldRequestFile, WaitsWhileAnotherRunHasTheFileAndHoldsItWhileTheEditorRuns) {
  RequestFixture f;
  f.config.l_opt = "+";
  // The editor notes whether the lock is held as it runs: flock -n fails then.
  write_file(f.config.editor + "-lock", "#!/bin/sh\nflock -n '" + f.dir.file(".BBS.UP.lock") +
                                            "' true && echo free || " + "echo held\n");
  std::filesystem::permissions(f.config.editor + "-lock", std::filesystem::perms::owner_all);
  write_file(f.dir.file("wrapper"), "#!/bin/sh\n'" + f.config.editor + "-lock' > '" +
                                        f.dir.file("lock-seen") + "'\nexec '" + f.config.editor +
                                        "' \"$@\"\n");
  std::filesystem::permissions(f.dir.file("wrapper"), std::filesystem::perms::owner_all);
  f.config.editor = f.dir.file("wrapper");
  auto other = std::make_unique<OtherRun>(f.upload_scripts());
  int released_at = 0;
  f.console.set_wait_hook([&](int wait) {
    if (wait == 3) {
      // The other run appends and its editor ends.
      FileFailure failure;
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
  EXPECT_EQ(text.substr(7, 10), ";PROGRAM\r\n");
  ASSERT_EQ(f.editor_runs().size(), 1u);
  EXPECT_EQ(f.editor_runs()[0].front(), "+4") << "its own script's line";
  EXPECT_EQ(read_file(f.dir.file("lock-seen")), "held\n");
  // Released once the editor is done.
  FileFailure failure;
  std::optional<RequestLock> after = RequestLock::open(f.upload_scripts(), failure);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->try_take(failure), RequestLock::Taken::yes);
}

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
      {"a download", [](RequestFixture& f) { EXPECT_FALSE(hold_transfer_list(f.setup())); },
       "BBS.EX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestFixture f;
    const std::string path = f.dir.file(c.file);
    OtherRun other(path);
    f.screen.fkey_line = 0;
    const TextScreen before = f.screen;
    f.console.type_key(kKeyEsc);
    c.request(f);
    EXPECT_FALSE(testing::file_exists(path));
    EXPECT_TRUE(f.editor_runs().empty());
    EXPECT_FALSE(testing::file_exists(f.quote_file())) << "no quote for a response given up";
    ASSERT_FALSE(f.console.frame_history().empty());
    EXPECT_TRUE(shows_being_edited(f.console.frame_history().back(), c.file));
    EXPECT_EQ(f.screen.codes, before.codes) << "the key-help line put back";
    EXPECT_EQ(f.screen.attrs, before.attrs);
  }
}

TEST(HoldRequestFile, ASizeChangeWhileWaitingDrawsTheScreenAndTheLineAgain) {
  RequestFixture f;
  OtherRun other(f.transfer_list());
  int redraws = 0;
  f.console.type_resize(30, 80);
  f.console.type_key(kKeyEsc);
  EXPECT_FALSE(hold_transfer_list(f.setup([&] { ++redraws; })));
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(f.screen.rows, 30);
  bool on_new_bottom_row = false;
  for (const TextScreen& frame : f.console.frame_history())
    on_new_bottom_row =
        on_new_bottom_row || (frame.rows == 30 && shows_being_edited(frame, "BBS.EX"));
  EXPECT_TRUE(on_new_bottom_row);
  EXPECT_FALSE(testing::file_exists(f.transfer_list()));
}

TEST(AppendRequest, AFailureEndsTheRunSayingWhatTheFileHolds) {
  RequestFixture f;
  std::filesystem::create_symlink("/dev/full", f.transfer_list());
  try {
    append_transfer_request(f.setup(), "DL\tPROGRAM   123,GAME.LZH\n");
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code, kFatalFileNotOpened);
    EXPECT_EQ(error.note, f.transfer_list() + ": No space left on device");
  }
}

}  // namespace
}  // namespace tavrin
