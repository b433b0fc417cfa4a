/*
 * Tests how configuration files become settings. Typically the bytes of a file go into a temporary
 * directory, read_config reads them into a default Config, and the whole result is compared with a
 * default Config that the case has changed, so a stray change to a compared field fails too. Calls
 * to the screen and mouse driver are not settings, so a recording driver collects them for
 * comparison by value and order. The last tests read the configuration files that ship with the
 * program.
 */
#include "common/config.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/test_support.hpp"

namespace tavrin {

// 太 (0x91 0xBE) times n.
static std::string taro(int n) {
  // Two bytes for each character make odd byte limits interesting: "A" + taro(10) is 21 bytes, and
  // the 19-byte cap on HANDLE leaves "A" + taro(9), exactly 1 + 18 bytes.
  std::string out;
  for (int i = 0; i < n; ++i)
    out += "\x91\xBE";
  return out;
}

// Every setting at once, so that a case also fails when a line changes a setting it should not.
static auto fields(const Config& c) {
  // A setting takes part in the comparisons only if it is listed here, so a new field of Config
  // has to be added or no case will notice it. The tuple holds references into c and must not
  // outlive it.
  return std::tie(c.editor, c.editor_set, c.l_opt, c.up_dir, c.ex_dir, c.id_dir, c.tmp_path,
                  c.sig_list_path, c.bin_dir, c.handle, c.user1, c.user2, c.tab_width, c.teleg,
                  c.res_open, c.edit_order_old, c.ambiguous_width, c.mouse, c.marks, c.max_records,
                  c.resolve, c.marks_days);
}

// Stands in Config's own namespace, not in the unnamed one below, so that argument-dependent
// lookup finds it from inside EXPECT_EQ.
static bool operator==(const Config& a, const Config& b) {
  return fields(a) == fields(b);
}

// GoogleTest calls this for a failed comparison, found by the same lookup. Strings go through
// PrintToString, which quotes them and escapes unprintable bytes, and the tab width goes out as an
// int so that it reads as a number, not as a character.
static void PrintTo(const Config& c, std::ostream* os) {
  *os << "{editor=" << ::testing::PrintToString(c.editor)
      << " l_opt=" << ::testing::PrintToString(c.l_opt)
      << " up_dir=" << ::testing::PrintToString(c.up_dir)
      << " ex_dir=" << ::testing::PrintToString(c.ex_dir)
      << " id_dir=" << ::testing::PrintToString(c.id_dir)
      << " tmp=" << ::testing::PrintToString(c.tmp_path)
      << " sig=" << ::testing::PrintToString(c.sig_list_path)
      << " bin_dir=" << ::testing::PrintToString(c.bin_dir)
      << " handle=" << ::testing::PrintToString(c.handle)
      << " user=" << ::testing::PrintToString(c.user1)
      << " user2=" << ::testing::PrintToString(c.user2) << " tab=" << int{c.tab_width}
      << " teleg=" << c.teleg << " res_open=" << c.res_open << " editor_set=" << c.editor_set
      << " edit_order_old=" << c.edit_order_old << " ambiguous=" << c.ambiguous_width
      << " mouse=" << c.mouse << " marks=" << c.marks << "}";
}

namespace {

using testing::dos_lines;
using testing::TempDir;
using testing::write_file;

// Ends in a separator because file names are appended to it as they are: with "@TAVRIN@.TMP" it
// gives "/home/taro/bbs/@TAVRIN@.TMP".
constexpr std::string_view kStart = "/home/taro/bbs/";

// A driver that is there and remembers every call.
class RecordingDriver final : public DriverPort {
 public:
  explicit RecordingDriver(bool is_present = true) : present_(is_present) {}
  bool present() const override { return present_; }
  void call(std::uint8_t function, std::int8_t value) override {
    // Kept in one list for both functions, so that a test can check the order between them as well
    // as the values.
    calls.emplace_back(function, value);
  }
  std::vector<std::pair<std::uint8_t, std::int8_t>> calls;

 private:
  bool present_;
};

Config read_bytes(std::string_view bytes, DriverPort& driver) {
  TempDir dir;
  // A real file, so the cases also cover how the reader finds, opens and splits it. The directory
  // belongs to this call, and the Config returned does not depend on it.
  write_file(dir.file("tavrin.cfg"), bytes);
  Config config;
  // EXPECT, not ASSERT: the ASSERT macros return without a value, which a function that returns a
  // Config cannot do. A failed read therefore still hands back a Config for the caller to compare.
  EXPECT_TRUE(read_config(config, dir.file("tavrin.cfg"), kStart, driver));
  return config;
}

Config read_bytes(std::string_view bytes) {
  // For cases that look at settings only: the driver is present, but what it records is dropped.
  RecordingDriver driver;
  return read_bytes(bytes, driver);
}

TEST(ReadConfig, TheDocumentedExample) {
  std::string file = dos_lines({
      "; settings",
      "EDITOR=VZ.COM",
      "UP_DIR=C:\\BBS\\UP\\",
      "TMP_DIR=",
      "HANDLE=TARO",
      "TAB=8",
      "TELEG=NO",
      "[EOF]",
      "EDITOR=OTHER.EXE",
  });
  // The editor field needs no line here, since VZ.COM is also the default; only editor_set tells
  // the two apart. OTHER.EXE must not show up, because it stands after [EOF].
  Config expected;
  expected.editor_set = true;  // VZ.COM, named: the user's own editor is not asked for
  expected.up_dir = "C:\\BBS\\UP\\";
  // One TMP_DIR line sets both work files, this one and the signature list below, and its empty
  // value stands for the start directory.
  expected.tmp_path = "/home/taro/bbs/@TAVRIN@.TMP";
  expected.sig_list_path = "/home/taro/bbs/@TAVRIN@.SIG";
  expected.handle = "TARO";
  expected.tab_width = 8;
  expected.teleg = false;
  EXPECT_EQ(read_bytes(file), expected);
}

TEST(ReadConfig, Defaults) {
  // No file is read. The other tests build their expected settings from a default Config and would
  // follow a changed default without failing, so the values are pinned here.
  Config c;
  EXPECT_EQ(c.editor, "VZ.COM");
  EXPECT_EQ(c.tmp_path, "@TAVRIN@.TMP");
  EXPECT_EQ(c.sig_list_path, "@TAVRIN@.SIG");
  EXPECT_EQ(c.tab_width, 4);
  EXPECT_TRUE(c.teleg);
  EXPECT_FALSE(c.res_open);
  EXPECT_TRUE(c.up_dir.empty() && c.ex_dir.empty() && c.id_dir.empty() && c.bin_dir.empty());
  EXPECT_TRUE(c.l_opt.empty() && c.handle.empty() && c.user1.empty() && c.user2.empty());
}

struct ConfigCase {
  const char* name;
  std::string file;
  std::function<void(Config&)> expect;  // turns the defaults into the expected settings
};

TEST(ReadConfig, EdgeCases) {
  // 73 bytes after the 7 of "HANDLE=" make 80, so in the long HANDLE case the text "USER=ls"
  // begins exactly where a reader working in pieces of 80 would start anew. It must stay part of
  // the handle's line and leave user1 empty.
  const std::string a73(73, 'a');
  // ';' and 79 dashes are 80 bytes, which puts the "TAB=8" appended in the long comment case at
  // the same edge.
  const std::string comment80 = ";" + std::string(79, '-');
  // An empty lambda means that the file must leave the defaults as they are. Numbers out of range
  // differ by setting: TAB wraps modulo 256, so 260 gives 4, -1 gives 255 and -256 gives 0, while
  // a bad MAX_RECORDS takes back even a valid 300 from an earlier line.
  const ConfigCase cases[] = {
      {"empty file", "", [](Config&) {}},
      {"only comments", dos_lines({"; nothing", ";EDITOR=MI.EXE", ";TAB=8"}), [](Config&) {}},
      {"no [EOF]: read to the end, last line without newline", "TAB=8\r\nHANDLE=HANAKO",
       [](Config& c) {
         // Neither the missing [EOF] nor the missing last newline may cost a setting: HANAKO is
         // ended by the end of the file alone.
         c.tab_width = 8;
         c.handle = "HANAKO";
       }},
      {"[EOF] with more after it stops", dos_lines({"TAB=8", "[EOF]xyz", "HANDLE=X"}),
       [](Config& c) { c.tab_width = 8; }},
      {"[EOF] not at the start does not stop", dos_lines({" [EOF]", "TAB=8"}),
       [](Config& c) { c.tab_width = 8; }},
      {"Ctrl-Z ends the file", "TAB=8\r\n\x1AHANDLE=X\r\n", [](Config& c) { c.tab_width = 8; }},
      {"LF alone ends a line too", "TAB=8\nHANDLE=X\n",
       [](Config& c) {
         c.tab_width = 8;
         c.handle = "X";
       }},
      {"UP_DIR= gives the start directory", dos_lines({"UP_DIR="}),
       [](Config& c) { c.up_dir = kStart; }},
      {"a line that ends before the value column", dos_lines({"EX_DIR", "ID_DIR"}),
       [](Config& c) {
         // "EX_DIR" is 6 bytes and its value would begin at index 7, past the end of the line.
         // That has to read as an empty value, with the same result as "EX_DIR=", and not as a
         // read beyond the line.
         c.ex_dir = kStart;
         c.id_dir = kStart;
       }},
      {"directories taken as given", dos_lines({"UP_DIR=/u/", "EX_DIR=/e/", "ID_DIR=rel/"}),
       [](Config& c) {
         c.up_dir = "/u/";
         c.ex_dir = "/e/";
         // A relative directory stays relative: the start directory stands in for an empty value
         // but is not put in front of a given one.
         c.id_dir = "rel/";
       }},
      {"TMP_DIR=/d/", dos_lines({"TMP_DIR=/d/"}),
       [](Config& c) {
         c.tmp_path = "/d/@TAVRIN@.TMP";
         c.sig_list_path = "/d/@TAVRIN@.SIG";
       }},
      {"TMP_DIR= gives the start directory", dos_lines({"TMP_DIR="}),
       [](Config& c) {
         c.tmp_path = "/home/taro/bbs/@TAVRIN@.TMP";
         c.sig_list_path = "/home/taro/bbs/@TAVRIN@.SIG";
       }},
      {"TMP_DIR without a separator is a plain prefix", dos_lines({"TMP_DIR=/d"}),
       [](Config& c) {
         // The value and the file name are joined as they stand, so "/d" gives a file in the root
         // directory whose name begins with d. The separator is up to whoever writes the line.
         c.tmp_path = "/d@TAVRIN@.TMP";
         c.sig_list_path = "/d@TAVRIN@.SIG";
       }},
      {"EDITOR= keeps VZ.COM", dos_lines({"EDITOR="}), [](Config&) {}},
      {"HANDLE= leaves the handle empty", dos_lines({"HANDLE="}), [](Config&) {}},
      {"BIN_DIR=, L_OPT.=, USER=, USER2= change nothing",
       dos_lines({"BIN_DIR=", "L_OPT.=", "USER=", "USER2="}), [](Config&) {}},
      {"TAB= changes nothing", dos_lines({"TAB="}), [](Config&) {}},
      {"TAB=260", dos_lines({"TAB=260"}), [](Config& c) { c.tab_width = 4; }},
      {"TAB=-1", dos_lines({"TAB=-1"}), [](Config& c) { c.tab_width = 255; }},
      {"TAB=-256", dos_lines({"TAB=-256"}), [](Config& c) { c.tab_width = 0; }},
      {"TAB=x", dos_lines({"TAB=x"}), [](Config& c) { c.tab_width = 0; }},
      {"TAB=0", dos_lines({"TAB=0"}), [](Config& c) { c.tab_width = 0; }},
      {"TAB= 12 skips white space", dos_lines({"TAB= \t12"}), [](Config& c) { c.tab_width = 12; }},
      {"TAB=+7", dos_lines({"TAB=+7"}), [](Config& c) { c.tab_width = 7; }},
      {"TAB=6x reads the digits", dos_lines({"TAB=6x"}), [](Config& c) { c.tab_width = 6; }},
      {"TAB=99999999999999999999 stays modulo 256", dos_lines({"TAB=99999999999999999999"}),
       // 10^20 - 1 = 255 modulo 256
       [](Config& c) { c.tab_width = 255; }},
      {"a lower-case key is ignored", dos_lines({"editor=MI.EXE", "tab=8", "teleg=no"}),
       [](Config&) {}},
      {"TELEG=NOT turns telegrams off", dos_lines({"TELEG=NOT"}),
       [](Config& c) { c.teleg = false; }},
      {"TELEG=N is no key", dos_lines({"TELEG=N", "TELEG=YES"}), [](Config&) {}},
      {"RES_OPEN=LOGX turns it on", dos_lines({"RES_OPEN=LOGX"}),
       [](Config& c) { c.res_open = true; }},
      {"RES_OPEN=LO is no key", dos_lines({"RES_OPEN=LO", "RES_OPEN=TMP"}), [](Config&) {}},
      {"a later line overwrites", dos_lines({"EDITOR=MI.EXE", "TAB=8", "EDITOR=VI", "TAB=2"}),
       [](Config& c) {
         // Repeated keys do not add up and the first does not win: MI.EXE and 8 are gone, VI and 2
         // remain.
         c.editor = "VI";
         c.editor_set = true;
         c.tab_width = 2;
       }},
      {"the separator byte is not examined", dos_lines({"EDITOR VZ2.COM", "HANDLE:JIRO"}),
       [](Config& c) {
         // The value begins one byte after the key whatever that byte is, here a blank and a
         // colon.
         c.editor = "VZ2.COM";
         c.editor_set = true;
         c.handle = "JIRO";
       }},
      {"the separator byte is not examined, even a letter", dos_lines({"EDITORMI.EXE"}),
       [](Config& c) {
         // EDITOR takes indexes 0 to 5 and the M at index 6 counts as the separator, so the value
         // starts at index 7 with "I.EXE".
         c.editor = "I.EXE";
         c.editor_set = true;
       }},
      {"USER2= is not USER=", dos_lines({"USER2=df", "USER=ls -l"}),
       [](Config& c) {
         // With a separator that may be any byte, "USER2=df" could also be read as USER, separator
         // '2', value "=df". The longer key has to win, whichever of the two lines comes first.
         c.user1 = "ls -l";
         c.user2 = "df";
       }},
      {"values are Shift-JIS bytes as they stand",
       // HANDLE=太郎
       dos_lines({"HANDLE=\x91\xBE\x98Y", "BIN_DIR=/bin dir/"}),
       [](Config& c) {
         // The second character is 0x98 0x59, and its trail byte is the ASCII letter Y. Nothing
         // may convert the bytes or change their case, and the blank inside the directory name
         // below stays as well.
         c.handle = "\x91\xBE\x98Y";
         c.bin_dir = "/bin dir/";
       }},
      {"a long comment is one line: its end is no setting", dos_lines({comment80 + "TAB=8"}),
       [](Config&) {}},
      {"a line of exactly 80 bytes, then its newline as an empty line",
       dos_lines({"USER=" + std::string(75, 'u'), "TAB=8"}),
       [](Config& c) {
         // 5 bytes of "USER=" and 75 of value make 80, so the line end lies just past the 80th
         // byte. Whatever the reader makes of that leftover newline, TAB=8 must still be read as a
         // line of its own.
         c.user1 = std::string(75, 'u');
         c.tab_width = 8;
       }},
      {"a long HANDLE line: capped, its end no line of its own",
       dos_lines({"HANDLE=" + a73 + "USER=ls"}),
       [a73](Config& c) { c.handle = a73.substr(0, 19); }},
      {"a command longer than 80 bytes is kept whole",
       dos_lines({"USER2=echo " + a73 + " >$HOME/out", "TAB=8"}),
       [a73](Config& c) {
         // The line is 95 bytes long: 11 up to the blank after echo, 73 letters and 11 for the
         // redirection. $HOME is kept as text, not replaced by its value.
         c.user2 = "echo " + a73 + " >$HOME/out";
         c.tab_width = 8;
       }},
      {"a line longer than 512 bytes, across the reader's pieces, CR LF at the edge",
       dos_lines({"BIN_DIR=/" + std::string(502, 'b'), "TAB=8"}),
       [](Config& c) {
         // "BIN_DIR=/" and 502 letters are 511 bytes, so CR is the 512th byte and LF the 513th. In
         // pieces of 512 bytes the pair is torn apart, yet the CR must not end up in the value nor
         // the LF spoil the line after it.
         c.bin_dir = "/" + std::string(502, 'b');
         c.tab_width = 8;
       }},
      {"L_OPT. capped at 4 bytes", dos_lines({"L_OPT.=+LINE="}),
       [](Config& c) { c.l_opt = "+LIN"; }},
      {"HANDLE capped at 19 bytes", dos_lines({"HANDLE=ABCDEFGHIJKLMNOPQRSTUVWXYZ"}),
       [](Config& c) { c.handle = "ABCDEFGHIJKLMNOPQRS"; }},
      // 18 bytes, then 太 (0x91 0xBE) across the 19th: cut before it, not inside it.
      {"HANDLE cut at a character boundary",
       dos_lines({"HANDLE=" + std::string(18, 'H') + "\x91\xBE\x98Y"}),
       [](Config& c) { c.handle = std::string(18, 'H'); }},
      {"HANDLE of whole characters up to 19 bytes", dos_lines({"HANDLE=A" + taro(10)}),
       [](Config& c) { c.handle = "A" + taro(9); }},
      {"EDIT_ORDER=OLD", dos_lines({"EDIT_ORDER=OLD"}), [](Config& c) { c.edit_order_old = true; }},
      {"EDIT_ORDER=NEW is no key", dos_lines({"EDIT_ORDER=NEW", "EDIT_ORDER="}), [](Config&) {}},
      {"AMBIGUOUS=1 and AMBIGUOUS=2", dos_lines({"AMBIGUOUS=1"}),
       [](Config& c) { c.ambiguous_width = 1; }},
      {"the last AMBIGUOUS= counts", dos_lines({"AMBIGUOUS=1", "AMBIGUOUS=2"}),
       [](Config& c) { c.ambiguous_width = 2; }},
      {"AMBIGUOUS= other than 1 or 2 asks the terminal",
       dos_lines({"AMBIGUOUS=3", "AMBIGUOUS=", "AMBIGUOUS=0", "AMBIGUOUS"}), [](Config&) {}},
      {"MOUSE=ON", dos_lines({"MOUSE=ON"}), [](Config& c) { c.mouse = true; }},
      {"a later MOUSE=OFF turns it off again", dos_lines({"MOUSE=ON", "MOUSE=OFF"}),
       [](Config&) {}},
      {"MOUSE= in lower case or without ON leaves it off",
       dos_lines({"MOUSE=on", "MOUSE=", "MOUSE", "mouse=ON", "MOUSE=YES"}), [](Config&) {}},
      {"long UP_DIR, EDITOR and USER= kept whole",
       dos_lines({"UP_DIR=" + a73, "EDITOR=" + a73, "USER=" + std::string(75, 'c')}),
       [a73](Config& c) {
         // "UP_DIR=" and "EDITOR=" are 7 bytes each, so with 73 letters these lines come to 80
         // bytes, as does the USER line with 5 + 75. Unlike HANDLE and L_OPT., these settings have
         // no short cap.
         c.up_dir = a73;
         c.editor = a73;
         c.editor_set = true;
         c.user1 = std::string(75, 'c');
       }},
      {"long TMP_DIR kept whole", dos_lines({"TMP_DIR=" + std::string(72, 't')}),
       [](Config& c) {
         // 8 bytes of "TMP_DIR=" and 72 of value are 80 again; the file name is added after that,
         // so the path may grow longer than the line was.
         c.tmp_path = std::string(72, 't') + "@TAVRIN@.TMP";
         c.sig_list_path = std::string(72, 't') + "@TAVRIN@.SIG";
       }},
      {"driver lines change no setting", dos_lines({"BLUE_BACK=3", "CLICK=1"}), [](Config&) {}},
      {"MARKS=OFF", dos_lines({"MARKS=OFF"}), [](Config& c) { c.marks = false; }},
      {"the last MARKS= counts", dos_lines({"MARKS=OFF", "MARKS=ON"}), [](Config&) {}},
      {"MARKS= of another value, or in lower case, changes nothing",
       dos_lines({"MARKS=NO", "MARKS=", "marks=OFF", "MARKS OFF"}), [](Config&) {}},
      {"MAX_RECORDS= cuts each log's records", dos_lines({"MAX_RECORDS=300"}),
       [](Config& c) { c.max_records = 300; }},
      {"MAX_RECORDS= with blanks around its count", dos_lines({"MAX_RECORDS= 25 "}),
       [](Config& c) { c.max_records = 25; }},
      {"the last MAX_RECORDS= counts", dos_lines({"MAX_RECORDS=300", "MAX_RECORDS=0"}),
       [](Config&) {}},
      {"MAX_RECORDS= that is no count, or too large, cuts nothing",
       dos_lines({"MAX_RECORDS=300", "MAX_RECORDS=-5"}), [](Config&) {}},
      {"MAX_RECORDS= with letters cuts nothing", dos_lines({"MAX_RECORDS=30x"}), [](Config&) {}},
      {"MAX_RECORDS= beyond an int cuts nothing", dos_lines({"MAX_RECORDS=99999999999"}),
       [](Config&) {}},
      {"RESOLVE=OFF keeps the bar on a record X marks", dos_lines({"RESOLVE=OFF"}),
       [](Config& c) { c.resolve = false; }},
      {"the last RESOLVE= counts, and another value changes nothing",
       dos_lines({"RESOLVE=OFF", "RESOLVE=ON", "RESOLVE=NO", "resolve=OFF"}), [](Config&) {}},
      {"MARKS_DAYS= with blanks around its count", dos_lines({"MARKS_DAYS= 30 "}),
       [](Config& c) { c.marks_days = 30; }},
      {"MARKS_DAYS=0 keeps every mark", dos_lines({"MARKS_DAYS=0"}),
       [](Config& c) { c.marks_days = 0; }},
      {"MARKS_DAYS= that is no count keeps the default",
       dos_lines({"MARKS_DAYS=-5", "MARKS_DAYS=", "MARKS_DAYS=1y", "MARKS_DAYS=99999999999"}),
       [](Config&) {}},
      {"MARKS_DAYS= is not MARKS=", dos_lines({"MARKS_DAYS=OFF"}), [](Config&) {}},
  };
  for (const ConfigCase& c : cases) {
    // All cases share one comparison below, so only this trace tells which of them failed.
    SCOPED_TRACE(c.name);
    // Starts from the defaults, so a case states only its differences and everything else is
    // checked to be unchanged.
    Config expected;
    c.expect(expected);
    EXPECT_EQ(read_bytes(c.file), expected);
  }
}

struct DriverCase {
  const char* line;
  // The calls in the order expected; an empty list means that the line must not reach the driver
  // at all.
  std::vector<std::pair<std::uint8_t, std::int8_t>> calls;
};

TEST(ReadConfig, DriverSettingsAreCalledWhileReading) {
  // The value is the single byte at the value column minus '0', and it is passed on only from 0 to
  // 7. Thus '8' and '9' are refused although they are digits, 'x' gives 72 and is refused as too
  // large, and "35" counts as 3 because the second digit is not looked at.
  const DriverCase cases[] = {
      {"BLUE_BACK=3", {{kDriverSetBack, 3}}},
      {"BLUE_BACK=7", {{kDriverSetBack, 7}}},
      {"BLUE_BACK=0", {{kDriverSetBack, 0}}},
      {"BLUE_BACK=35", {{kDriverSetBack, 3}}},  // only the byte at the value column
      {"BLUE_BACK=8", {}},
      {"BLUE_BACK=9", {}},
      {"BLUE_BACK=x", {}},
      {"BLUE_BACK=/", {}},  // '/' - '0' is -1
      {"BLUE_BACK=", {}},
      {"BLUE_BACK", {}},
      {"blue_back=3", {}},
      {"CLICK=1", {{kDriverSetClick, 1}}},
      {"CLICK=7", {{kDriverSetClick, 7}}},
      {"CLICK=8", {}},
      {"CLICK=x", {}},
      {"CLICK=", {}},
      {";CLICK=1", {}},
  };
  for (const DriverCase& c : cases) {
    SCOPED_TRACE(c.line);
    // A new driver for each line, so that calls from an earlier case cannot pass for calls of this
    // one.
    RecordingDriver driver;
    // The Config is dropped: that driver lines change no setting is checked among the edge cases
    // above.
    read_bytes(dos_lines({c.line}), driver);
    EXPECT_EQ(driver.calls, c.calls);
  }
}

TEST(ReadConfig, DriverCallsComeInTheOrderOfTheLines) {
  RecordingDriver driver;
  // The keys alternate and BLUE_BACK comes twice, so grouping the calls by function, or sending
  // only the last value as a setting would keep it, fails here. CLICK=3 after [EOF] must not be
  // called.
  read_bytes(dos_lines({"CLICK=2", "BLUE_BACK=5", "BLUE_BACK=1", "[EOF]", "CLICK=3"}), driver);
  EXPECT_EQ(driver.calls, (std::vector<std::pair<std::uint8_t, std::int8_t>>{
                              {kDriverSetClick, 2}, {kDriverSetBack, 5}, {kDriverSetBack, 1}}));
}

TEST(ReadConfig, AnAbsentDriverIsNeverCalled) {
  // Both lines are valid and would give a call each with a driver present, so an empty list can
  // only come from the driver's absence.
  RecordingDriver driver(false);
  read_bytes(dos_lines({"BLUE_BACK=3", "CLICK=1"}), driver);
  EXPECT_TRUE(driver.calls.empty());
}

// The lines that give no setting, each named once by its number; the others still count.
TEST(ReadConfig, LinesOfNoSettingAreNamedByNumber) {
  // 5005 bytes, over the limit of 4096 named in the expected message. Such a line is dropped
  // whole, while a HANDLE that is merely too long for its field is cut and kept.
  const std::string too_long = "USER=" + std::string(5000, 'u');
  const std::string file = dos_lines({"; comment", "", "EDITR=vi", "editor=vi", "TAB=8", too_long,
                                      " HANDLE=X", "HANDLE=TARO"}) +
                           "TELEG";  // the last line, without newline
  TempDir dir;
  write_file(dir.file("tavrin.cfg"), file);
  Config config;
  RecordingDriver driver;
  std::vector<ConfigProblem> problems;
  // The list of problems is an optional last argument. Lines without a setting do not make the
  // read fail: it still returns true.
  ASSERT_TRUE(read_config(config, dir.file("tavrin.cfg"), kStart, driver, nullptr, &problems));
  // The messages are built with a fixed name instead of the path that was read, so the expected
  // texts do not depend on the temporary directory.
  std::vector<std::string> said;
  for (const ConfigProblem& p : problems)
    said.push_back(p.text("t.cfg"));
  EXPECT_EQ(said, (std::vector<std::string>{
                      "t.cfg:3: no setting of that name; ignored",
                      "t.cfg:4: no setting of that name; ignored",
                      "t.cfg:6: longer than 4096 bytes; ignored",
                      "t.cfg:7: no setting of that name; ignored",
                      "t.cfg:9: no setting of that name; ignored",
                  }));
  EXPECT_EQ(config.tab_width, 8);
  EXPECT_EQ(config.handle, "TARO");
  EXPECT_TRUE(config.user1.empty()) << "a line too long is not cut into a setting";
}

TEST(ReadConfig, AMissingFileIsReportedAndChangesNothing) {
  TempDir dir;
  RecordingDriver driver;
  Config config;
  // The directory exists but is empty, so the file alone is missing. The caller learns of it from
  // the result, and the Config it passed in remains usable with its defaults.
  EXPECT_FALSE(read_config(config, dir.file("tavrin.cfg"), kStart, driver));
  EXPECT_EQ(config, Config{});
}

TEST(ReadConfig, TheFileIsFoundInEitherCase) {
  TempDir dir;
  // Only the upper-case name exists while the lower-case one is asked for, which on a
  // case-sensitive file system needs a second look.
  write_file(dir.file("TAVRIN.CFG"), dos_lines({"HANDLE=TARO"}));
  RecordingDriver driver;
  Config config;
  ASSERT_TRUE(read_config(config, dir.file("tavrin.cfg"), kStart, driver));
  EXPECT_EQ(config.handle, "TARO");
}

TEST(ReadConfig, TheShippedSampleReads) {
  RecordingDriver driver;
  Config config;
  // The macro has to be a string literal, as it is joined to the file name by the compiler.
  ASSERT_TRUE(read_config(config, TAVRIN_SAMPLES_DIR "/tavrin.cfg", kStart, driver));
  EXPECT_EQ(config.editor, "vi");
  EXPECT_EQ(config.l_opt, "+");
  EXPECT_EQ(config.handle, "TARO");
  EXPECT_EQ(config.tab_width, 4);
  EXPECT_TRUE(config.teleg);
  // A driver is present here, so no calls means that the sample has no BLUE_BACK or CLICK line in
  // force.
  EXPECT_TRUE(driver.calls.empty());
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// The shipped configurations: every line, comments too, within the 80 bytes the reader takes
// at a time, CR LF at every end, and the line option the editor takes. The sample names an
// editor that a Debian machine has; the installed one names none, so that $VISUAL, $EDITOR
// and sensible-editor choose.
TEST(ShippedConfiguration, EveryLineFitsAndOnlyTheSampleNamesAnEditor) {
  // std::pair deduces const char* for the names, so both pairs have one type although the literals
  // differ in length, as the braced list requires.
  for (const auto& [name, editor_set] :
       {std::pair{"/samples/tavrin.cfg", true}, std::pair{"/config/tavrin.cfg", false}}) {
    SCOPED_TRACE(name);
    // The macro names the samples directory; going up one level from it reaches config as well.
    const std::string path = std::string(TAVRIN_SAMPLES_DIR) + "/.." + name;
    const std::string bytes = testing::read_file(path);
    // Without this an empty file would pass the loop below without one check.
    ASSERT_FALSE(bytes.empty());
    std::size_t start = 0;
    while (start < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", start);
      // ASSERT, so that the test stops here: with npos, end + 2 would wrap around to 1 and the
      // loop would begin again without end. The last line needs its CR LF too.
      ASSERT_NE(end, std::string::npos) << "a line without CR LF";
      // Counted without CR LF, so a line may have at most 79 bytes.
      EXPECT_LT(end - start, 80u) << bytes.substr(start, end - start);
      start = end + 2;
    }
    Config config;
    AbsentDriver driver;
    ASSERT_TRUE(read_config(config, path, "/home/taro/", driver));
    // editor_set tells a named editor from the default one, which the editor field alone cannot
    // do, since it holds VZ.COM when no line names any.
    EXPECT_EQ(config.editor_set, editor_set);
    if (editor_set) {
      EXPECT_EQ(config.editor, "vi");
    }
    EXPECT_EQ(config.l_opt, "+");
  }
}

// Installed, the work files go to the user's temporary directory: a run in a directory it
// cannot write still makes its quote file. A TMP_DIR line, even an empty one, wins.
TEST(ShippedConfiguration, TheInstalledOnePutsTheWorkFilesInTheTemporaryDirectory) {
  Config config;
  AbsentDriver driver;
  ASSERT_TRUE(read_config(config, std::string(TAVRIN_SAMPLES_DIR) + "/../config/tavrin.cfg",
                          "/home/taro/", driver));
  // Called after the file is read, because the result depends on whether a TMP_DIR line was among
  // the lines. Both work files move together.
  use_temporary_directory(config, "/var/tmp/");
  EXPECT_EQ(config.tmp_path, "/var/tmp/@TAVRIN@.TMP");
  EXPECT_EQ(config.sig_list_path, "/var/tmp/@TAVRIN@.SIG");

  // The second pair is the delicate one: an empty value means the start directory, so it has to be
  // told apart from a missing line and must not be replaced by /var/tmp/.
  for (const auto& [line, tmp_path] : {std::pair{"TMP_DIR=/d/", "/d/@TAVRIN@.TMP"},
                                       std::pair{"TMP_DIR=", "/home/taro/@TAVRIN@.TMP"}}) {
    SCOPED_TRACE(line);
    Config set;
    // Applies a single line without a file, to a new Config each time, so that one case's
    // directory does not carry over into the next.
    apply_config_line(set, line, "/home/taro/", driver);
    use_temporary_directory(set, "/var/tmp/");
    EXPECT_EQ(set.tmp_path, tmp_path);
  }
}

}  // namespace
}  // namespace tavrin
