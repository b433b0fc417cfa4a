/*
 * Runs the decoder and the user's command lines as real child processes and checks what each child
 * was given, what it left behind and that the terminal was handed over and taken back. A stub
 * script on a temporary PATH plays the decoder and saves its arguments and a copy of its input,
 * which are read once the call has returned. The user's commands write files of their own, and one
 * of them signals the test process so that the run ends by an exception.
 */
#include "requests/decoder_and_commands.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/signals.hpp"
#include "request_fixture.hpp"
#include "requests/quote_file.hpp"
#include "screens/banner.hpp"
#include "support/screen_support.hpp"

namespace tavrin {
namespace {

using testing::dos_lines;
using testing::file_exists;
using testing::read_file;
using testing::RequestFixture;
using testing::write_file;

// PATH set to one directory for the life of the object.
class SearchPath {
 public:
  explicit SearchPath(const std::string& dir) {
    // Copied at once, because the setenv that follows may change or free the string getenv points
    // to.
    if (const char* old = std::getenv("PATH")) old_ = old;
    ::setenv("PATH", dir.c_str(), 1);
  }
  ~SearchPath() { ::setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

TEST(ExtractIsh, TheArticleTextAloneGoesToTheDecoder) {
  struct Case {
    const char* name;
    std::string log;
    int slot;
    std::string text;
  };
  const Case cases[] = {
      {"an article up to the next heading", testing::worked_example_log(), 0,
       "First line of the article.\r\n"},
      {"an article that ends with the log", testing::worked_example_log(), 2, "Text.\r\n"},
      {"a last line without newline is not copied",
       dos_lines({"-NUM-  -R.DATE- -R.TIME- -SENDER-  -MAIL-",
                  "   45  95/03/15 08:10:00 XYZ9876   Files", "begin 644 a", "M86)C"}) +
           "end",
       0, "begin 644 a\r\nM86)C\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestFixture f(c.log);
    const std::string bin = f.dir.file("bin");
    std::filesystem::create_directory(bin);
    // Installed under its Linux name, found for "ISH".
    write_file(bin + "/ish", "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" +
                                 f.dir.file("ish-args") + "'\ncp \"$1\" '" + f.dir.file("ish-saw") +
                                 "'\n");
    std::filesystem::permissions(bin + "/ish", std::filesystem::perms::owner_all);
    // bin stands first so that its ish is the one found; the usual directories stay for the cp
    // that the stub calls.
    SearchPath path(bin + ":/usr/bin:/bin");
    // In the slot 2 case the older text is slot 0's, so finding "Text." alone shows that nothing
    // of it was kept.
    write_quote_file(*f.log, f.record(0), *f.work);  // an older quote is replaced
    extract_ish(f.setup(), *f.log, f.record(c.slot));
    EXPECT_EQ(read_file(f.dir.file("ish-args")), bin + "/ish\n" + f.quote_file() + "\n");
    // The stub made this copy while it ran, so the text had to be complete in the file before the
    // child read it.
    EXPECT_EQ(read_file(f.dir.file("ish-saw")), c.text);
    EXPECT_EQ(f.console.hand_overs().size(), 1u);
    EXPECT_EQ(f.console.take_backs(), 1);
  }
}

TEST(ExtractIsh, WithoutADecoderTheScreenComesBackAllTheSame) {
  RequestFixture f;
  // This directory is never made, so no decoder can be found, yet the quote file is still expected
  // to be written.
  SearchPath path(f.dir.file("no-bin"));
  f.screen.fkey_line = 0;
  extract_ish(f.setup(), *f.log, f.record(0));
  EXPECT_EQ(read_file(f.quote_file()), "First line of the article.\r\n");
  EXPECT_EQ(f.console.take_backs(), 1);
  EXPECT_EQ(f.screen.fkey_line, 0);
  EXPECT_FALSE(f.screen.cursor_shown);
  EXPECT_EQ(testing::screen_sjis(f.screen, 17, 0, 63),
            std::string(kBannerText.substr(17, 56)) + std::string(kBannerHelpKey) + " ");
}

TEST(RunUserCommand, TheChosenLineThroughTheShell) {
  RequestFixture f;
  f.config.user1 = "echo one > '" + f.dir.file("out1") + "'";
  f.config.user2 = "for w in two three; do echo $w; done > '" + f.dir.file("out2") + "'";
  // Index 1 picks user2. It runs first so that the missing out1 shows user1 was left alone.
  run_user_command(f.setup(), *f.log, f.record(0), 1);
  EXPECT_FALSE(file_exists(f.dir.file("out1")));
  EXPECT_EQ(read_file(f.dir.file("out2")), "two\nthree\n");
  run_user_command(f.setup(), *f.log, f.record(0), 0);
  EXPECT_EQ(read_file(f.dir.file("out1")), "one\n");
  ASSERT_EQ(f.console.hand_overs().size(), 2u);
  EXPECT_EQ(f.console.hand_overs()[0].console_y, 2);
  EXPECT_EQ(f.console.take_backs(), 2);
}

TEST(RunUserCommand, AStopSignalMeanwhileEndsTheRunWithTheTerminalTakenBack) {
  RequestFixture f;
  // $PPID is the shell's parent, here the test process itself. The handlers have to be installed
  // before the run, or SIGTERM would end the whole test program.
  f.config.user1 = "kill -TERM $PPID";
  install_run_signals();
  try {
    run_user_command(f.setup(), *f.log, f.record(0), 0);
    ADD_FAILURE() << "the run went on";
  } catch (const RunInterrupted& interrupted) {
    EXPECT_EQ(interrupted.signal_number, SIGTERM);
  }
  restore_run_signals();
  install_run_signals();  // clears the stop for the tests after this one
  restore_run_signals();
  EXPECT_EQ(f.console.take_backs(), 1);
  EXPECT_FALSE(f.console.lent_to_child());
}

}  // namespace
}  // namespace tavrin
