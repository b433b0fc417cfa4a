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
      {"/ABC DEF", "/ABC.lzh"},
      {"  ABC", "  ABC.lzh"},
      {"ABCDEFGHIJ", "ABCDEFGH.lzh"},
      {".LZH file", ".LZH"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(download_name(c.title), c.name);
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

}  // namespace
}  // namespace tavrin
