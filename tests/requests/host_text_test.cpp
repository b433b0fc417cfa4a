#include "requests/host_text.hpp"

#include <gtest/gtest.h>

#include "requests/transfer_requests.hpp"
#include "requests/upload_scripts.hpp"

namespace tavrin {
namespace {

// A title from the host with a CR in it would, sent back line by line, end the script's line
// there and make the rest a command of its own.
TEST(HostText, ControlBytesFromTheLogNeverEndALineOfARequestFile) {
  const struct {
    const char* what;
    std::string text;
    std::string sent;
  } cases[] = {
      {"a CR", "hi\rDELETE ALL", "hi DELETE ALL"},
      {"an escape sequence", "\x1b[2Jtitle", " [2Jtitle"},
      {"Ctrl-W, the response command's own byte",
       "a\x17"
       "b",
       "a b"},
      {"DEL", "a\x7F", "a "},
      {"a TAB too", "a\tb", "a b"},
      {"Shift-JIS stays, trail bytes that are letters too", "\x83\x41\x96\xBC", "\x83\x41\x96\xBC"},
      {"half-width katakana stay", "\xB1\xB2", "\xB1\xB2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host_text(c.text), c.sent) << c.what;
  }
}

// The terminal program reads a sender ID or a file name up to its first blank: there a control
// byte is taken out rather than made a blank that would cut the word short.
TEST(HostWord, ControlBytesAreTakenOut) {
  EXPECT_EQ(host_word("ABC\r1234"), "ABC1234");
  EXPECT_EQ(host_word("\tGAME\x01.LZH\x7F"), "GAME.LZH");
  EXPECT_EQ(host_word("\x83\x41\xB1"), "\x83\x41\xB1");
}

TEST(HostText, TheScriptsAndRequestLinesCarryTheTextsSo) {
  ArticleRecord record;
  record.sig = "PROG\rRAM";
  record.num = "  124";
  record.title = "GAME.LZH\rDL\tX";
  record.extra = "(extra)";
  record.sender_id = "AB\r12\t34";
  const ScriptHead response = reply_script(record);
  EXPECT_EQ(response.text, ";PROG RAM\nR\n  124\n\x17Re:GAME.LZH DL X\n\n\n\n");
  record.extra = "";
  record.sig = "** MAIL **";
  EXPECT_EQ(reply_script(record).text, "M\nW\nAB1234\nY\nN\nRe:GAME.LZH DL X\n\n\n\n");
  EXPECT_EQ(message_script("** MAIL **", "XY\tZ\r").text, "M\nW\nXYZ\nY\nN\n[    ]\n\n\n\n");
  EXPECT_EQ(message_script("GA\rMES", "").text, ";GA MES\nW\n[    ]\n\n\n\n");
  EXPECT_EQ(download_request_line("PRO\tG", "  124", "A\rB\t.LZH"), "DL\tPRO G   124,AB.LZH\n");
  EXPECT_EQ(upload_request_line("PRO\nG", "/x/y.lzh"), "UL\tPRO G /x/y.lzh,\n");
  EXPECT_EQ(bmail_request_line("ABC\r\t1", "/x/y.lzh"), "BM\tABC1 /x/y.lzh\n");
}

}  // namespace
}  // namespace tavrin
