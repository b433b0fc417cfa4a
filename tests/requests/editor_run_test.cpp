/*
 * Checks how the editor is started for messages, responses and uploads, and what the user is told
 * when a child cannot run. The request functions return an optional ChildRun; reads() turns it
 * into the notice text through child_notice, while the arguments an editor received come back from
 * the fixture's recording editor. Failures are brought about by missing programs and a file that
 * may not be executed, and the script or request must still be in its file afterwards. The last
 * tests build a ChildOutcome by hand, with no child at all.
 */
#include "requests/editor_run.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "request_fixture.hpp"
#include "requests/decoder_and_commands.hpp"
#include "requests/responses.hpp"
#include "requests/transfers.hpp"
#include "screens/notices.hpp"

namespace tavrin {
namespace {

using testing::cp932_to_utf8;
using testing::read_file;
using testing::RequestFixture;
using testing::write_file;
using Arguments = std::vector<std::string>;

// The notice of a child's run as it reads, the blank before it and its blanks to the screen's
// width taken off.
std::string reads(const std::optional<ChildRun>& run) {
  // An ASSERT cannot be used in a function that returns a value, so the failure is noted here and
  // the empty case is left by the return below.
  EXPECT_TRUE(run.has_value()) << "a child was to run";
  if (!run) return {};
  const HeadlessConsole console;
  const std::string notice = child_notice(*run, console);
  // Measured in CP932, where a character has as many bytes as columns; in UTF-8 the same notice
  // may be longer.
  EXPECT_EQ(notice.size(), 80u) << "the whole key-help line";
  std::string text = cp932_to_utf8(notice);
  EXPECT_EQ(text.substr(0, 1), " ");
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  // substr(1) on an empty string would throw, hence the 0.
  return text.substr(text.empty() ? 0 : 1);
}

TEST(RunEditor, EditOrderOldKeepsTheOldArgumentsByteForByte) {
  RequestFixture f;
  f.name_editor("emacs");
  f.config.l_opt = "+";
  f.config.edit_order_old = true;
  compose_message(f.setup(), "PROGRAM", "", 4);
  // The old order puts the log first, at the line passed in (4), then the script at a line of its
  // own. A script for a SIG begins ";PROGRAM", "W", "[    ]", so +3 lands on the brackets.
  EXPECT_EQ(f.editor_runs(),
            (std::vector<Arguments>{{f.log_path(), "+4", f.upload_scripts(), "+3"}}));
}

TEST(RunEditor, ACommandLineRunsThroughTheShellWithTheFilesAsItsParameters) {
  RequestFixture f;
  f.config.l_opt = "+";
  std::filesystem::create_symlink(f.dir.file("editor"), f.dir.file("my editor"));
  // Quoted, with a blank in its path and arguments of its own; the file names reach it whole.
  f.config.editor = "'" + f.dir.file("my editor") + "' --wait -x";
  EXPECT_EQ(start_error(compose_message(f.setup(), "** MAIL **", "XYZ9876", 7)->outcome), 0);
  EXPECT_EQ(f.editor_runs(),
            (std::vector<Arguments>{{"--wait", "-x", "+6", f.upload_scripts(), f.log_path()}}));
}

TEST(RunEditor, AnEditorThatCannotRunIsNamedAndTheScriptStays) {
  struct Case {
    const char* name;
    std::string editor;  // after the directory's path where it begins with '/'
    std::string notice;  // what the notice ends with
  };
  const Case cases[] = {
      {"not on PATH", "nosuch-editor", "EDITOR nosuch-editor not found (the script is written)"},
      {"a command line whose program is missing", "nosuch-editor -nw",
       "EDITOR nosuch-editor not found (the script is written)"},
      // The directory's long name gives way to the reason.
      {"not executable, through the shell", "/plain -x",
       " may not be run (no permission) (the script is written)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestFixture f;
    // Written without execute permission, so the shell finds the file but cannot run it.
    write_file(f.dir.file("plain"), "#!/bin/sh\n");
    f.config.editor = c.editor.front() == '/' ? f.dir.path().string() + c.editor : c.editor;
    const std::string notice = reads(compose_response(f.setup(), *f.log, f.record(0)));
    EXPECT_EQ(notice.substr(0, 7), "EDITOR ");
    // With a shorter notice the subtraction below would wrap round and substr would throw.
    ASSERT_GE(notice.size(), c.notice.size());
    EXPECT_EQ(notice.substr(notice.size() - c.notice.size()), c.notice);
    EXPECT_NE(read_file(f.upload_scripts()), "") << "the script stays appended";
  }
}

TEST(RunEditor, AnUploadsNoticeSaysTheRequestStays) {
  RequestFixture f;
  f.config.editor = "VZ.COM";
  EXPECT_EQ(reads(request_upload(f.setup(), "GAMES", "PROG.LZH")),
            "EDITOR VZ.COM not found (the request is written)");
  // The line is in the list although no editor ran, which is what the notice promises.
  EXPECT_EQ(read_file(f.transfer_list()), "UL\tGAMES PROG.LZH,\r\n");
}

TEST(ChildNotice, TheDecoderAndTheUsersCommands) {
  RequestFixture f;
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", f.dir.path().c_str(), 1);
  const std::string ish = reads(extract_ish(f.setup(), *f.log, f.record(0)));
  ::setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(ish, "ISH not found");

  // The notice names the first word only; the argument is left out.
  f.config.user1 = "nosuch-command -l";
  f.config.user2 = "true";
  EXPECT_EQ(reads(run_user_command(f.setup(), *f.log, f.record(0), 0)),
            "USER= nosuch-command not found");
  const HeadlessConsole console;
  EXPECT_EQ(child_notice(run_user_command(f.setup(), *f.log, f.record(0), 1), console), "")
      << "a command that ran says nothing";
}

// In a Japanese locale the reason and what stays are said in Japanese.
TEST(ChildNotice, InAJapaneseLocaleTheReasonIsJapanese) {
  ChildOutcome missing;
  missing.error = ENOENT;
  HeadlessConsole console;
  console.set_japanese(true);
  // reads() makes a console of its own that is not set to Japanese, so the notice is built and
  // trimmed here instead.
  const std::string notice =
      cp932_to_utf8(child_notice({missing, "EDITOR", "vz.com", false, Appended::script}, console));
  EXPECT_EQ(notice.substr(0, notice.find_last_not_of(' ') + 1),
            " EDITOR vz.com が見つかりません（スクリプトは書き込み済み）");
}

TEST(ChildNotice, ALongNameGivesWayToTheReason) {
  ChildOutcome missing;
  missing.error = ENOENT;
  // The name alone is 100 bytes, more than the line's 80. reads() checks that width, so the name
  // has to be cut while the reason after it stays whole.
  const std::string text =
      reads(ChildRun{missing, "EDITOR", std::string(100, 'e'), false, Appended::script});
  EXPECT_EQ(text.substr(0, 8), "EDITOR e");
  EXPECT_NE(text.find(" not found (the script is written)"), std::string::npos);
  ChildOutcome ran;
  ran.started = true;
  const HeadlessConsole console;
  EXPECT_EQ(child_notice({ran, "EDITOR", "vi", false, Appended::script}, console), "");
}

}  // namespace
}  // namespace tavrin
