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
      // In the setting's double quotes the reference stands bare; in its single quotes the
      // value itself goes in (as the test below shows), not a reference.
      {"echo \"no. %n of %s\"", "echo \"no. ${1} of ${2}\"", "ns"},
      {"echo 'no. %n'", "echo 'no. '", ""},
      {"echo 'it''s %s' \"%i\"", "echo 'it''s ' \"${1}\"", "i"},
      // A double quote inside single quotes, and a single one inside double quotes, are text.
      {"echo '\"%s\"' \"'%i'\"", "echo '\"\"' \"'${1}'\"", "i"},
      // In $(( )) the number stands bare, as a parameter of its own; the others stay quoted.
      {"echo $((%n + 1)) %n", "echo $((${1} + 1)) \"${2}\"", "Nn"},
      {"echo $(( (%n) * 2 )) $(echo %n)", "echo $(( (${1}) * 2 )) $(echo \"${2}\")", "Nn"},
      {"echo \"$((%n+%s))\"", "echo \"$((${1}+\"${2}\"))\"", "Ns"},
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

// Inside the setting's single quotes a value is written as a quoted word for the shell that
// reads that text next: each of its quotes closes, escapes and opens again twice over.
TEST(ShellTextOf, InSingleQuotesTheValueIsAWordForTheNextShell) {
  const ShellText shell = shell_text_of("ssh host 'grep %i log; echo %n' %n");
  ASSERT_EQ(shell.quoted.size(), 2u);
  ASSERT_EQ(shell.letters(), "ni");
  EXPECT_EQ(command_text(shell, {"12", "A'B"}, "ni"),
            R"(ssh host 'grep '\''A'\''\'\'''\''B'\'' log; echo '\''12'\''' "${1}")");
  EXPECT_EQ(quoted_for_second_shell(""), R"('\'''\'')");
}

TEST(ArithmeticNumber, DigitsWithoutLeadingZerosOrNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"  123", "123"}, {"00045", "45"}, {"  000", "0"}, {"", ""},
      {" 12a", ""},     {"1 2", ""},     {"-1", ""},     {"$(x)", ""},
  };
  for (const auto& [text, number] : cases)
    EXPECT_EQ(arithmetic_number(text), number) << text;
}

// A word in single quotes, as a shell reads it back.
std::string quoted(const std::string& value) {
  std::string out = "'";
  for (char c : value)
    out += c == '\'' ? std::string(R"('\'')") : std::string(1, c);
  return out + "'";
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
      // The setting's single quotes hold text for another shell: there the values come as
      // quoted words, which that shell reads as data.
      {"in single quotes", p + "printf '[%%s]\\n' 'sig %s, no. %n' >" + out,
       "[sig " + quoted(sig) + ", no. '123']\n"},
      {"in single quotes for a second shell", p + "sh -c 'printf \"[%%s]\\n\" %s %n %i' >" + out,
       "[" + sig + "]\n[123]\n[" + id + "]\n"},
      {"in a second shell's double quotes", p + "sh -c 'printf \"[%%s]\\n\" \"%s and %i\"' >" + out,
       "[" + sig + " and " + id + "]\n"},
      {"in a second shell's single quotes", p + "sh -c 'printf \"[%%s]\\n\" '\\''%s'\\''' >" + out,
       "[" + sig + "]\n"},
      {"in a second shell's $(( ))", p + "sh -c 'printf \"[%%s]\\n\" $((%n * 2))' >" + out,
       "[246]\n"},
      {"in $(( ))", p + "printf '[%%s]\\n' $((%n + 1)) >" + out, "[124]\n"},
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
