#include "requests/command_placeholders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "request_fixture.hpp"
#include "requests/decoder_and_commands.hpp"

namespace tavrin {
namespace {

using testing::file_exists;
using testing::read_file;
using testing::RequestFixture;

TEST(ShellTextOf, EachPlaceholderBecomesAReferenceQuotedForWhereItStands) {
  struct Case {
    const char* setting;
    const char* text;
    const char* placeholders;
  };
  const Case cases[] = {
      {"less %f", "less \"${1}\"", "f"},
      {"cp %f /tmp/%s-%n.txt", "cp \"${1}\" /tmp/\"${2}\"-\"${3}\".txt", "fsn"},
      // One parameter for a placeholder however often it stands.
      {"echo %n %i %n", "echo \"${1}\" \"${2}\" \"${1}\"", "ni"},
      {"grep -c x %l", "grep -c x \"${1}\"", "l"},
      // In the setting's double quotes the reference stands bare, in its single quotes those
      // are closed around a double-quoted one.
      {"echo \"no. %n of %s\"", "echo \"no. ${1} of ${2}\"", "ns"},
      {"echo 'no. %n'", "echo 'no. '\"${1}\"''", "n"},
      {"echo 'it''s %s' \"%i\"", "echo 'it''s '\"${1}\"'' \"${2}\"", "si"},
      // A double quote inside single quotes, and a single one inside double quotes, are text.
      {"echo '\"%s\"' \"'%i'\"", "echo '\"'\"${1}\"'\"' \"'${2}'\"", "si"},
      // A command substitution is a place of its own, inside double quotes too.
      {"echo \"$(basename %f)\"", "echo \"$(basename \"${1}\")\"", "f"},
      {"echo \"$(echo \"(%n)\") %s\"", "echo \"$(echo \"(${1})\") ${2}\"", "ns"},
      {"echo $( (echo %n) ) %s", "echo $( (echo \"${1}\") ) \"${2}\"", "ns"},
      {"echo \"`echo %n`\"", "echo \"`echo \"${1}\"`\"", "n"},
      // %% is a %, any other % stays, and so does one after a backslash.
      {"date +%F; echo 100%% %n", "date +%F; echo 100% \"${1}\"", "n"},
      {"printf '%%s\\n' %s", "printf '%s\\n' \"${1}\"", "s"},
      {"echo \\%s \"\\%n\" %", "echo \\%s \"\\%n\" %", ""},
      {"echo 50%", "echo 50%", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    const ShellText shell = shell_text_of(c.setting);
    EXPECT_EQ(shell.text, c.text);
    EXPECT_EQ(shell.placeholders, c.placeholders);
  }
}

// The values come from the log: a SIG name, a number and a sender ID that hold what a shell
// would run, split or expand, within the widths of the log's columns. The setting itself names
// the file P that the SIG name's commands would make if they ran. Through the real /bin/sh each
// value arrives as the one word it is, whatever quotes the setting puts around its placeholder,
// and nothing of it runs.
TEST(UserCommandPlaceholders, HostileValuesReachTheCommandAsTheyAreAndNeverRun) {
  RequestFixture f;
  const std::string pwned = f.dir.file("pwned");
  ArticleRecord& record = f.index->records[0];
  const std::string sig = "$(>$P)' \"`>$P`\";*";
  record.sig = sig;
  record.num = "  123";
  record.sender_id = "'\"\\$x;*\x1b";
  const std::string id = "'\"\\$x;*\xE2\x90\x9B";  // ESC as its stand-in, ␛
  ASSERT_EQ(record.sig.view(), sig);
  const std::string out = f.dir.file("out");
  const std::string p = "P=" + pwned + "; ";
  struct Case {
    const char* name;
    std::string setting;
    std::string printed;
  };
  const Case cases[] = {
      {"outside quotes", p + "printf '[%%s]\\n' %s %n %i >" + out,
       "[" + sig + "]\n[123]\n[" + id + "]\n"},
      {"in double quotes", p + "printf '[%%s]\\n' \"%s and %i\" >" + out,
       "[" + sig + " and " + id + "]\n"},
      {"in single quotes", p + "printf '[%%s]\\n' 'sig %s, no. %n' >" + out,
       "[sig " + sig + ", no. 123]\n"},
      {"in a command substitution", p + "printf '[%%s]\\n' \"$(printf '%%s' %i)\" >" + out,
       "[" + id + "]\n"},
      {"beside text", p + "printf '[%%s]\\n' x%sx >" + out, "[x" + sig + "x]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.config.user1 = c.setting;
    run_user_command(f.setup(), *f.log, f.record(0), 0);
    EXPECT_EQ(read_file(out), c.printed);
    EXPECT_FALSE(file_exists(pwned)) << "a value ran";
  }
}

TEST(UserCommandPlaceholders, PercentFNamesAWorkFileWithTheTextAndPercentLTheLog) {
  RequestFixture f;
  const std::string out = f.dir.file("out");
  f.config.user2 = "{ cat %f; echo \"%l\"; } >" + out;
  run_user_command(f.setup(), *f.log, f.record(0), 1);
  // The text in the locale's codeset, LF ending its lines; the log's path as the editor gets it.
  EXPECT_EQ(read_file(out), "First line of the article.\n" + f.log_path() + "\n");
  EXPECT_EQ(read_file(f.quote_file()), "First line of the article.\n");
  EXPECT_EQ(f.console.hand_overs().size(), 1u);
  EXPECT_EQ(f.console.take_backs(), 1);
}

TEST(UserCommandPlaceholders, ASettingWithoutPercentRunsAsItStands) {
  RequestFixture f;
  const std::string out = f.dir.file("out");
  // As the shell reads it: its own $0 and no parameters.
  f.config.user1 = "echo \"[$0] [$#]\" >" + out;
  run_user_command(f.setup(), *f.log, f.record(0), 0);
  EXPECT_EQ(read_file(out), "[/bin/sh] [0]\n");
}

}  // namespace
}  // namespace tavrin
