#include "requests/responses.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fatal_error.hpp"
#include "request_fixture.hpp"
#include "screens/banner.hpp"
#include "support/screen_support.hpp"

namespace tavrin {
namespace {

using testing::dos_lines;
using testing::read_file;
using testing::RequestFixture;
using testing::write_file;
using Arguments = std::vector<std::string>;

// The date is the fixture's fixed clock and the name is config.handle, so a test that compares
// whole scripts has to set the handle to TARO.
const std::string kStamp = std::string(43, ' ') + "Jan 06, 1995 (Fri) 09:07   TARO";

// Adds the four lines that end every script here, so that the tables list only what differs
// between the kinds.
std::vector<std::string> with_tail(std::vector<std::string> head) {
  for (const char* line : {kStamp.c_str(), "^", "Y", ";"})
    head.emplace_back(line);
  return head;
}

struct ReplyCase {
  const char* name;
  // The record's place in the fixture's index, which comes from the worked example log.
  int slot;
  std::vector<std::string> script;
  // Counted from 1 within the script. It is the first empty line after the title: ";PROGRAM", "W",
  // the title, so 4 for a SIG reply.
  int editor_line;
};

TEST(ComposeResponse, TheScriptOfEachKindAndTheEditorOnItsLine) {
  const ReplyCase cases[] = {
      {"an article of the narrow layout: the SIG reply", 0,
       with_tail({";PROGRAM", "W", "Re:Hello world", "", "", ""}), 4},
      {"a mail: the mail reply", 1,
       with_tail({"M", "W", "XYZ9876", "Y", "N", "Re:Meeting", "", "", ""}), 7},
      {"an article of the wide layout: the response", 2,
       with_tail({";PROGRAM", "R", "  124", "\x17Re:Second topic", "", "", ""}), 5},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    RequestFixture f;
    f.config.handle = "TARO";
    f.config.l_opt = "+";
    compose_response(f.setup(), *f.log, f.record(c.slot));

    const std::string script = dos_lines(c.script);
    EXPECT_EQ(read_file(f.upload_scripts()), script);
    // The order matters: the line option stands before the script it belongs to, and the quote
    // comes last.
    EXPECT_EQ(f.editor_runs(), (std::vector<Arguments>{{"+" + std::to_string(c.editor_line),
                                                        f.upload_scripts(), f.quote_file()}}));
    EXPECT_EQ(f.seen_by_editor(f.upload_scripts()), script) << "complete before the editor ran";
    // The quote opens with a rule of 79 dashes; seeing it in the editor's copy proves that the
    // file had been written by then.
    EXPECT_EQ(f.seen_by_editor(f.quote_file()).substr(0, 79), std::string(79, '-'));
  }
}

TEST(ComposeResponse, TheFirstLineFollowsWhatTheFileHeld) {
  const std::string previous =
      dos_lines(with_tail({";PROGRAM", "R", "  124", "\x17Re:x", "", "", ""}));
  const std::string x100(100, 'x');
  struct Case {
    const char* name;
    std::string before;
    std::string joined_to;  // what the first line of the new script begins with
    int editor_line;
  };
  const Case cases[] = {
      {"after a response of 11 lines", previous, "", 16},
      {"a Ctrl-Z at the end is replaced", previous + "\x1A", "", 16},
      {"a last line without newline is joined", "typed", "typed", 5},
      {"a line of 100 bytes counts twice", x100 + "\r\n", "", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestFixture f;
    f.config.handle = "TARO";
    f.config.l_opt = "+";
    write_file(f.upload_scripts(), c.before);
    compose_response(f.setup(), *f.log, f.record(2));
    std::string kept = c.before;
    if (!kept.empty() && kept.back() == '\x1A') kept.pop_back();
    // The joined text is already the end of what was there, so it is taken off here and put back
    // in front of the script below. For "typed" nothing is left in kept.
    kept.resize(kept.size() - c.joined_to.size());
    EXPECT_EQ(
        read_file(f.upload_scripts()),
        kept + c.joined_to +
            dos_lines(with_tail({";PROGRAM", "R", "  124", "\x17Re:Second topic", "", "", ""})));
    ASSERT_EQ(f.editor_runs().size(), 1u);
    EXPECT_EQ(f.editor_runs()[0][0], "+" + std::to_string(c.editor_line));
  }
}

// The directory holds the name in small letters only. The script must go into that file, the
// editor must be given that name, and no second file in capitals may appear beside it.
TEST(ComposeResponse, TheEditorGetsTheFileAppendedToWhateverItsCase) {
  RequestFixture f;
  write_file(f.dir.file("bbs.up"), "");
  compose_response(f.setup(), *f.log, f.record(0));
  EXPECT_FALSE(std::filesystem::exists(f.upload_scripts()));
  EXPECT_NE(read_file(f.dir.file("bbs.up")), "");
  EXPECT_EQ(f.editor_runs(), (std::vector<Arguments>{{f.dir.file("bbs.up"), f.quote_file()}}));
}

TEST(ComposeResponse, EditorArgumentsForEachSetting) {
  struct Case {
    const char* l_opt;
    bool res_open;
    bool with_log;  // the log instead of the quote
  };
  // RES_OPEN swaps the quote for the log only when a line option is set; in the second case,
  // without one, the editor still gets the quote.
  const Case cases[] = {
      {"", false, false}, {"", true, false}, {"-l", false, false}, {"-l", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.l_opt) + (c.res_open ? " RES_OPEN=LOG" : ""));
    RequestFixture f;
    f.config.l_opt = c.l_opt;
    f.config.res_open = c.res_open;
    compose_response(f.setup(), *f.log, f.record(2));
    // An editor not known to take a line option for each file gets the script's alone.
    Arguments want;
    if (*c.l_opt != '\0') want.push_back("-l5");
    want.push_back(f.upload_scripts());
    want.push_back(c.with_log ? f.log_path() : f.quote_file());
    EXPECT_EQ(f.editor_runs(), std::vector<Arguments>{want});
    // The quote is written whatever the editor is given.
    EXPECT_TRUE(testing::file_exists(f.quote_file()));
  }
}

TEST(ComposeResponse, TheScreenGoesToTheEditorAndComesBack) {
  RequestFixture f;
  // Filled with a visible character, so that blank rows later on can only come from clearing.
  for (auto& code : f.screen.codes)
    code = 'Z';
  f.screen.fkey_line = 0;
  f.screen.cursor_shown = true;
  compose_response(f.setup(), *f.log, f.record(0));

  ASSERT_EQ(f.console.hand_overs().size(), 1u);
  // The screen as it stood at the moment it was handed over, not as it is now.
  const TextScreen& lent = f.console.hand_overs()[0];
  EXPECT_EQ(testing::screen_sjis(lent, 0, 0, 80), std::string(80, ' '));
  EXPECT_EQ(testing::screen_sjis(lent, 0, 24, 80), std::string(80, ' '));
  EXPECT_EQ(lent.console_x, 0);
  EXPECT_EQ(lent.console_y, 2);
  EXPECT_EQ(lent.fkey_line, 1);
  EXPECT_EQ(f.console.take_backs(), 1);
  EXPECT_FALSE(f.console.lent_to_child());

  // From column 17 to the end of the top row is 63 cells: 56 of the banner's text, then the help
  // key and a blank.
  EXPECT_EQ(testing::screen_sjis(f.screen, 17, 0, 63),
            std::string(kBannerText.substr(17, 56)) + std::string(kBannerHelpKey) + " ");
  EXPECT_EQ(testing::screen_sjis(f.screen, 0, 1, 80), std::string(80, ' '));
  // The key-help setting was 0, was 1 while the editor had the screen, and has to be 0 again. The
  // cursor was shown before the call and ends up hidden.
  EXPECT_EQ(f.screen.fkey_line, 0);
  EXPECT_FALSE(f.screen.cursor_shown);
}

TEST(ComposeResponse, FailuresBeforeAnythingIsAppended) {
  {
    RequestFixture f;
    f.work->remove();  // the run's directory is gone
    try {
      compose_response(f.setup(), *f.log, f.record(0));
      FAIL() << "no fatal error";
    } catch (const FatalError& error) {
      // With its directory gone the quote cannot be made. BBS.UP must not exist afterwards, so the
      // quote has to come before the append.
      EXPECT_EQ(error.code, kFatalFileNotOpened);
    }
    EXPECT_FALSE(testing::file_exists(f.upload_scripts()));
  }
  {
    RequestFixture f;
    // With -1 as its position the article counts as not found, which must end the run before the
    // script is written or the editor started.
    f.index->records[0].log_pos = -1;
    try {
      compose_response(f.setup(), *f.log, f.record(0));
      FAIL() << "no fatal error";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code, kFatalArticleNotFound);
    }
    EXPECT_FALSE(testing::file_exists(f.upload_scripts()));
    EXPECT_TRUE(f.editor_runs().empty());
  }
}

TEST(ComposeMessage, NewTopicAndNewMail) {
  struct Case {
    const char* name;
    std::string sig;
    std::string recipient;
    // Goes to compose_message only. With "+" as the line option it does not show up in the
    // editor's arguments, which carry the script's line alone.
    int log_line;
    std::vector<std::string> script;
    int editor_line;
  };
  const Case cases[] = {
      {"a new topic, as the SIG list starts it", "PROGRAM", "", 1,
       with_tail({";PROGRAM", "W", "[    ]", "", "", ""}), 3},
      {"a new topic ignores the recipient", "PROGRAM", "ABC1234", 4,
       with_tail({";PROGRAM", "W", "[    ]", "", "", ""}), 3},
      {"a new mail", "** MAIL **", "XYZ9876", 7,
       with_tail({"M", "W", "XYZ9876", "Y", "N", "[    ]", "", "", ""}), 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestFixture f;
    f.config.handle = "TARO";
    f.config.l_opt = "+";
    compose_message(f.setup(), c.sig, c.recipient, c.log_line);
    EXPECT_EQ(read_file(f.upload_scripts()), dos_lines(c.script));
    EXPECT_EQ(f.editor_runs(), (std::vector<Arguments>{{"+" + std::to_string(c.editor_line),
                                                        f.upload_scripts(), f.log_path()}}));
    EXPECT_FALSE(testing::file_exists(f.quote_file())) << "no quote for a new message";
    EXPECT_EQ(f.console.hand_overs().size(), 1u);
  }

  // The line option is left empty here, and then the editor gets the script alone, without the
  // log.
  RequestFixture f;
  compose_message(f.setup(), "** MAIL **", "XYZ9876", 7);
  EXPECT_EQ(f.editor_runs(), (std::vector<Arguments>{{f.upload_scripts()}}));
}

TEST(ComposeMessage, AnUnwritableScriptFileEndsTheRunAsItWas) {
  {
    RequestFixture f;
    std::filesystem::create_symlink("/dev/full", f.upload_scripts());
    try {
      compose_message(f.setup(), "PROGRAM", "", 1);
      FAIL() << "no fatal error";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code, kFatalFileNotOpened);
    }
    // The link itself must still be there: the failed append may neither remove it nor put a plain
    // file in its place.
    EXPECT_EQ(std::filesystem::read_symlink(f.upload_scripts()), "/dev/full");
    EXPECT_TRUE(f.editor_runs().empty());
    EXPECT_TRUE(f.console.hand_overs().empty());
  }
  {
    // A file system that fills up in the middle of the script.
    RequestFixture f;
    // Ends in Ctrl-Z because an append replaces that byte; after a failure it has to be put back
    // along with the length.
    const std::string before = "earlier\r\n\x1A";
    write_file(f.upload_scripts(), before);
    // Made outside the limit, so that only the append runs under it.
    const WriterSetup setup = f.setup();
    // "earlier", CR LF and Ctrl-Z are 10 bytes, so the limit is 30. The script starts over the
    // Ctrl-Z at offset 9, and its first three lines take 10 + 3 + 8 = 21 bytes, which fills the
    // file before the rest can follow.
    const int status = testing::with_file_size_limit(before.size() + 20, [&] {
      try {
        compose_message(setup, "PROGRAM", "", 1);
      } catch (const FatalError& error) {
        return error.code;
      }
      return 0;
    });
    EXPECT_EQ(status, kFatalFileNotOpened);
    EXPECT_EQ(read_file(f.upload_scripts()), before);
  }
}

}  // namespace
}  // namespace tavrin
