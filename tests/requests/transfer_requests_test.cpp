#include "requests/transfer_requests.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin {
namespace {

struct NameCase {
  std::string title;
  std::string name;
};

TEST(DownloadName, FromTheTitleByteByByte) {
  // "新作", "新作ゲーム", "−" (0x81 0x7C: its second byte is '|')
  const std::string shinsaku = "\x90V\x8D\xEC";
  const std::string game = "\x90V\x8D\xEC\x83Q\x81[\x83\x80";
  const NameCase cases[] = {
      {"GAME.LZH  " + shinsaku, "GAME.LZH"},
      {game + " GAME.LZH", "GAME.LZH"},
      {"ABC/DEF.TXT", "DEF.TXT"},
      {"X.C source", "X.C"},
      {"LONGNAME1.LZH", "ONGNAME1.LZH"},
      {"TOOLS version 2", "TOOLS.lzh"},
      {"", ".lzh"},
      {"A\x81|B.TXT", "B.TXT"},
      {"A\x81\x7C"
       "B.TXT",
       "B.TXT"},
      {"X:Y.TXT", "Y.TXT"},
      {"ver 1.2 of it", "1.2"},
      {"12345678.TXT", "12345678.TXT"},
      {"1234567890.TXT", "34567890.TXT"},
      {"A.B.C", "A.B.C"},
      {"GAME.LZH/x", "GAME.LZH"},
      {"GAME.L/Z", "GAME.L"},
      {"//A.B", "A.B"},
      {"ABC//DEF", "ABC.lzh"},
      {"/ABC DEF", "ABC.lzh"},
      {"  ABC", "  ABC.lzh"},
      {"ABCDEFGHIJ", "ABCDEFGH.lzh"},
      {".LZH file", ".LZH"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(download_name(c.title, "PROGRAM", "  123"), c.name);
  }
}

// The host's titles name no directory for the download: the last component alone, never one
// that leads out of the directory.
TEST(DownloadName, OneComponentAndNeverDotOrDotDot) {
  // "表" (0x95 0x5C: its second byte is '\'), "ソ" (0x83 0x5C)
  const std::string hyo = "\x95\\";
  const std::string so = "\x83\\";
  const NameCase cases[] = {
      {"/bin/evil", "bin.lzh"},
      {"\\CONFIG.SYS", "CONFIG.SYS"},
      {"A:\\X.BAT", "X.BAT"},
      {"\\\\HOST\\S.EXE", "S.EXE"},
      {"X\\..\\Y", "Y"},
      {"..", "PROGR123.lzh"},
      {".", "PROGR123.lzh"},
      {"x/..", "PROGR123.lzh"},
      {"A:", ".lzh"},
      {"../../.bashrc", "PROGR123.lzh"},
      // The request line leaves control bytes out: they cannot make one.
      {".\x01.", "PROGR123.lzh"},
      {"a/\x02"
       "b.TXT",
       "b.TXT"},
      {"dir/", "dir.lzh"},
      {hyo + ".LZH", hyo + ".LZH"},
      {so + "FT.LZH is here", so + "FT.LZH"},
      {"C:" + hyo + "\\" + so + ".TXT", so + ".TXT"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(download_name(c.title, "PROGRAM", "  123"), c.name);
  }
  // The name made instead: the SIG's letters and digits and the number, 8 bytes at most.
  EXPECT_EQ(download_name("..", "** MAIL **", "   45"), "MAIL45.lzh");
  EXPECT_EQ(download_name("..", "\x93\xFA\x96{", "12345"), "12345.lzh");
  EXPECT_EQ(download_name("..", "", ""), "DOWNLOAD.lzh");
  EXPECT_EQ(download_name("..", "GAMES", "123456789"), "12345678.lzh");
}

// A cut at a byte limit never leaves half of a double-byte character in the name.
TEST(DownloadName, CutAtCharacterBoundaries) {
  // "新作ゲーム", "新", "作"
  const std::string game = "\x90V\x8D\xEC\x83Q\x81[\x83\x80";
  const std::string shin = "\x90V";
  const std::string saku = "\x8D\xEC";
  const NameCase cases[] = {
      // the first 8 bytes of a title without '.': "新作ゲーム" is 10
      {game, "\x90V\x8D\xEC\x83Q\x81[.lzh"},
      {"ABCDEFG" + shin, "ABCDEFG.lzh"},
      // a title that ends in half a character
      {"GAME\x90", "GAME.lzh"},
      // 8 bytes before the '.', beginning in the middle of a character
      {"X" + shin + saku + "ABCDE.TXT", saku + "ABCDE.TXT"},
      // 3 bytes after the '.', the third the first of a character
      {"GAME.A" + shin, "GAME.A" + shin},
      {"GAME.AB" + shin, "GAME.AB"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(download_name(c.title, "PROGRAM", "  123"), c.name);
  }
}

TEST(CompleteFilePath, ABareNameGoesAfterBinDirWhole) {
  // "表.LZH": the second byte of 表 is '\'
  const std::string hyo = "\x95\\.LZH";
  struct Case {
    std::string typed;
    std::string bin_dir;
    std::string path;
  };
  const Case cases[] = {
      {"PROG.LZH", "/home/u/bin/", "/home/u/bin/PROG.LZH"},
      {"LONGNAME9.LZH", "/home/u/bin/", "/home/u/bin/LONGNAME9.LZH"},
      {"a.long.name.tar.gz", "bin/", "bin/a.long.name.tar.gz"},
      {"PROG.LZH", "", "PROG.LZH"},
      {"", "/home/u/bin/", "/home/u/bin/"},
      {"A:PROG.LZH", "/home/u/bin/", "A:PROG.LZH"},
      {"A:\\DATA\\PROG.LZH", "/home/u/bin/", "A:\\DATA\\PROG.LZH"},
      {"DATA\\PROG.LZH", "/home/u/bin/", "DATA\\PROG.LZH"},
      {"data/prog.lzh", "/home/u/bin/", "data/prog.lzh"},
      {"/tmp/prog.lzh", "/home/u/bin/", "/tmp/prog.lzh"},
      {hyo, "/home/u/bin/", "/home/u/bin/" + hyo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(complete_file_path(c.typed, c.bin_dir), c.path);
  }
}

TEST(CompanionFile, CutAtTheExtensionOfTheLastComponent) {
  const std::string hyo = "\x95\\";  // 表
  struct Case {
    std::string path;
    std::string companion;
  };
  const Case cases[] = {
      {"/home/u/bin/PROG.LZH", "/home/u/bin/PROG.UP"},
      {"/home/u.v/bin/PROG.LZH", "/home/u.v/bin/PROG.UP"},
      {"/home/u.v/bin/PROG", "/home/u.v/bin/PROG.UP"},
      {"/home/u/bin/", "/home/u/bin/.UP"},
      {"", ".UP"},
      {"PROG.TAR.GZ", "PROG.UP"},
      {".profile", ".profile.UP"},
      {"..x.y", "..x.UP"},
      {"a..b", "a.UP"},
      {"A:\\DATA.D\\PROG.LZH", "A:\\DATA.D\\PROG.UP"},
      {"A:PROG.LZH", "A:PROG.UP"},
      {hyo + ".LZH", hyo + ".UP"},
      {"D.X\\" + hyo, "D.X\\" + hyo + ".UP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(companion_file(c.path), c.companion);
  }
}

TEST(RequestLines, UlBmAndDl) {
  EXPECT_EQ(upload_request_line("PROGRAM", "/bin/PROG.LZH"), "UL\tPROGRAM /bin/PROG.LZH,\n");
  EXPECT_EQ(upload_request_line("PROGRAM", ""), "UL\tPROGRAM ,\n");
  EXPECT_EQ(bmail_request_line("XYZ9876", "A:\\PROG.LZH"), "BM\tXYZ9876 A:\\PROG.LZH\n");
  EXPECT_EQ(download_request_line("PROGRAM", "  123", "GAME.LZH"), "DL\tPROGRAM   123,GAME.LZH\n");
}

// A field that a byte limit cut (a SIG name at 25 bytes, a title at the end of its line) ends
// with the first byte of a character and not its second: the line leaves that byte out.
TEST(RequestLines, AFieldCutInsideACharacterLosesItsFirstByte) {
  const std::string shin = "\x90V";  // "新"
  EXPECT_EQ(download_request_line("SIG" + shin + "\x8D", "  123", "X.LZH"),
            "DL\tSIG" + shin + "   123,X.LZH\n");
  EXPECT_EQ(upload_request_line("SIG\x8D", "/bin/" + shin + "\x90"),
            "UL\tSIG /bin/" + shin + ",\n");
  EXPECT_EQ(bmail_request_line("ABC\x81", "P.LZH"), "BM\tABC P.LZH\n");
  // A whole character, and a lone byte that is no first byte, stay.
  EXPECT_EQ(bmail_request_line("ABC" + shin, "P\xA1"), "BM\tABC" + shin + " P\xA1\n");
}

}  // namespace
}  // namespace tavrin
