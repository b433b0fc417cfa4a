/*
 * Checks the text that is put around a message the user writes for upload: the head with the
 * host's commands and the title line, and the tail with the time stamp and closing lines.
 * reply_script picks the form of the head from the record it answers, message_script from the SIG
 * name alone. Both return the kind, the text and the line offset for the editor.
 */
#include "requests/upload_scripts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin {
namespace {

// The number and the sender are fixed, so the expected texts can name them; the three parameters
// are what the choice of script and its title depend on.
ArticleRecord record_of(std::string sig, std::string extra, std::string title) {
  ArticleRecord record;
  record.sig = std::move(sig);
  record.num = "  124";
  record.sender_id = "XYZ9876";
  record.title = std::move(title);
  record.extra = std::move(extra);
  return record;
}

struct ReplyCase {
  const char* name;
  ArticleRecord record;
  ScriptKind kind;
  std::string text;
  int editor_offset;
};

TEST(ReplyScript, TheKindOfTheRecord) {
  // 45 characters, to show that the title is not cut to a column width.
  const std::string long_title(45, 'T');
  const ReplyCase cases[] = {
      {"wide layout: the response, with Ctrl-W before Re:",
       record_of("PROGRAM", "(extra)", "Second topic"), ScriptKind::response,
       ";PROGRAM\nR\n  124\n\x17Re:Second topic\n\n\n\n", 4},
      {"an extra column of blanks is filled too", record_of("PROGRAM", "       ", "T"),
       ScriptKind::response, ";PROGRAM\nR\n  124\n\x17Re:T\n\n\n\n", 4},
      {"a mail: the mail reply to its sender", record_of("** MAIL **", "", "Meeting"),
       ScriptKind::mail_reply, "M\nW\nXYZ9876\nY\nN\nRe:Meeting\n\n\n\n", 6},
      {"any other article: the SIG reply", record_of("PROGRAM", "", "Hello world"),
       ScriptKind::sig_reply, ";PROGRAM\nW\nRe:Hello world\n\n\n\n", 3},
      {"a SIG name that only begins like the mail marker", record_of("** MAIL", "", "x"),
       ScriptKind::sig_reply, ";** MAIL\nW\nRe:x\n\n\n\n", 3},
      {"values go in whole", record_of("PROGRAM", "", long_title), ScriptKind::sig_reply,
       ";PROGRAM\nW\nRe:" + long_title + "\n\n\n\n", 3},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptHead head = reply_script(c.record);
    EXPECT_EQ(head.kind, c.kind);
    EXPECT_EQ(head.text, c.text);
    EXPECT_EQ(head.editor_offset, c.editor_offset);
  }
}

// A reply's title gets one "Re:": the prefixes the record's title begins with go, in the
// forms thread order knows; a title without them keeps every byte.
TEST(ReplyScript, TheTitlesOwnReplyPrefixesGoBeforeRe) {
  const std::pair<std::string, std::string> cases[] = {
      {"Re: X", "Re:X"},
      {"Re:Re: X", "Re:X"},
      {"RE:re:X", "Re:X"},
      {"Re^2: X", "Re:X"},
      {"Re[3]: X", "Re:X"},
      {"\x82\x71\x82\x85\x81\x46X", "Re:X"},  // Ｒｅ：X
      {"  Re: X  ", "Re:X  "},                // the end stays as the title had it
      {"Re:", "Re:"},
      {"Reply to all", "Re:Reply to all"},
      {"Re X", "Re:Re X"},
      {"  X", "Re:  X"},
      {"\x81\x40X", "Re:\x81\x40X"},  // a full-width blank alone is no prefix
      {"X Re: Y", "Re:X Re: Y"},
  };
  // Each title goes through all three reply forms, since the prefix rule must not depend on the
  // kind of script.
  for (const auto& [title, line] : cases) {
    SCOPED_TRACE(title);
    EXPECT_EQ(reply_script(record_of("PROGRAM", "", title)).text,
              ";PROGRAM\nW\n" + line + "\n\n\n\n");
    EXPECT_EQ(reply_script(record_of("PROGRAM", "(extra)", title)).text,
              ";PROGRAM\nR\n  124\n\x17" + line + "\n\n\n\n");
    EXPECT_EQ(reply_script(record_of("** MAIL **", "", title)).text,
              "M\nW\nXYZ9876\nY\nN\n" + line + "\n\n\n\n");
  }
}

TEST(MessageScript, NewMailOrNewTopic) {
  ScriptHead mail = message_script("** MAIL **", "XYZ9876");
  EXPECT_EQ(mail.kind, ScriptKind::new_mail);
  EXPECT_EQ(mail.text, "M\nW\nXYZ9876\nY\nN\n[    ]\n\n\n\n");
  EXPECT_EQ(mail.editor_offset, 5);

  ScriptHead topic = message_script("PROGRAM", "XYZ9876");
  EXPECT_EQ(topic.kind, ScriptKind::new_topic);
  EXPECT_EQ(topic.text, ";PROGRAM\nW\n[    ]\n\n\n\n");
  EXPECT_EQ(topic.editor_offset, 2);

  // An empty ID still takes up its line; without it the answers after it would each move up to the
  // wrong prompt.
  EXPECT_EQ(message_script("** MAIL **", "").text, "M\nW\n\nY\nN\n[    ]\n\n\n\n");
}

// The fields are year, month, day, weekday, hour and minute: the 5 gives "Fri", and day, hour and
// minute are filled to two digits.
TEST(ScriptTail, TimeStampThenTheClosingLines) {
  EXPECT_EQ(script_tail({1995, 1, 6, 5, 9, 7}, "TARO"),
            std::string(43, ' ') + "Jan 06, 1995 (Fri) 09:07   TARO\n^\nY\n;\n");
}

}  // namespace
}  // namespace tavrin
