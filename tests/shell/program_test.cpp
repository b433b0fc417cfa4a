/*
 * Runs the whole program through run() with a headless console and a recording driver in place of
 * the real ones, then checks the exit status, the two output streams, the frames drawn and the
 * files left behind. Tests that run it build a Fixture, which makes a fresh directory and moves
 * the process into it. Files and keys have to be in place before the run starts, because the
 * console's input ends once the queued keys are used up. The last test calls the functions that
 * read environment values directly and needs no run.
 */
#include "shell/program.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "console/headless_console.hpp"
#include "console/keys.hpp"
#include "shell/messages.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::TempDir;

// Answers that a driver is present and notes each call in the order it came, so that a test can
// compare the whole sequence and not just the last state.
class RecordingDriver final : public DriverPort {
 public:
  bool present() const override { return true; }
  void call(std::uint8_t function, std::int8_t value) override {
    calls.emplace_back(function, value);
  }
  std::vector<std::pair<std::uint8_t, std::int8_t>> calls;
};

// The worked example: a SIG header, a narrow article with a passed-over line, a mail, a wide
// article.
const std::string kWorkedLog = testing::worked_example_log();

// The directory, console, driver and environment of one run. It changes the working directory of
// the whole process, so two runs must not overlap in time, and relative names in a test mean files
// in dir only while the fixture lives.
struct Fixture {
  TempDir dir;
  HeadlessConsole console;
  RecordingDriver driver;
  ProgramEnvironment environment;

  // The run works in the fixture's directory, as the program in the directory it starts in.
  explicit Fixture(std::string config = "") : previous(std::filesystem::current_path()) {
    // The initialiser of previous has already read the old directory; read after this call, it
    // would name dir itself, and the destructor would have nowhere else to go back to.
    std::filesystem::current_path(dir.path());
    environment.current_directory = dir.prefix();
    environment.executable_path = dir.file("tavrin");
    // Written even when config is empty, since a run that finds no configuration ends with a
    // message before it draws. Tests that want it missing or elsewhere remove or rename this file.
    testing::write_file(dir.file("tavrin.cfg"), config);
  }
  // This body runs before the members are destroyed, so the process has left dir by the time
  // TempDir removes it.
  ~Fixture() { std::filesystem::current_path(previous); }
  int run_on(const std::string& log_name) {
    // Replaces the whole argument list; an option such as --help can be passed in place of a log
    // name.
    environment.arguments = {log_name};
    return run(environment, console, driver);
  }

  std::filesystem::path previous;
};

// The characters of row y, one for each column, so that offsets into the result are columns. Cells
// hold 16-bit codes; one above 0xFF, such as half of a full-width character, becomes '?' to keep
// that count. y must be a row of the screen, as the index is not checked.
std::string row_text(const TextScreen& s, int y) {
  std::string text;
  for (int x = 0; x < kColumns; ++x) {
    std::uint16_t code = s.codes[static_cast<std::size_t>(kColumns * y + x)];
    text += code <= 0xFF ? static_cast<char>(code) : '?';
  }
  return text;
}

TEST(Program, WithoutArgumentWritesOnlyTheUsageAsAnError) {
  Fixture f;
  f.environment.arguments.clear();
  EXPECT_EQ(run(f.environment, f.console, f.driver), kExitUsage);
  EXPECT_EQ(f.console.errors(),
            "Usage: tavrin [OPTION]... LOG...\n"
            "Try 'tavrin --help' for more information.\n");
  EXPECT_EQ(f.console.stream(), "");
  EXPECT_EQ(f.console.frames(), 0);
  // The terminal's state is saved and given back once even on a run that draws nothing.
  EXPECT_EQ(f.console.saves(), 1);
  EXPECT_EQ(f.console.restores(), 1);
  EXPECT_TRUE(f.driver.calls.empty());
}

TEST(Program, WithoutArgumentDeletesTheDefaultWorkFilesOfTheCurrentDirectory) {
  Fixture f;
  // The bare names land in the fixture's directory because it is the current one; the checks below
  // use full paths to the same files.
  testing::write_file("@TAVRIN@.TMP", "x");
  testing::write_file("@TAVRIN@.SIG", "y");
  f.environment.arguments.clear();
  run(f.environment, f.console, f.driver);
  EXPECT_FALSE(testing::file_exists(f.dir.file("@TAVRIN@.TMP")));
  EXPECT_FALSE(testing::file_exists(f.dir.file("@TAVRIN@.SIG")));
}

TEST(Program, HelpAndVersionGoToStandardOutputAndDrawNothing) {
  const std::pair<const char*, std::string_view> cases[] = {{"--help", messages::kHelp},
                                                            {"--version", messages::kVersion}};
  for (const auto& [option, text] : cases) {
    SCOPED_TRACE(option);
    // A new fixture for each option, because the console gathers its output and the second text
    // would be compared with both.
    Fixture f;
    EXPECT_EQ(f.run_on(option), kExitSuccess);
    EXPECT_EQ(f.console.stream(), text);
    EXPECT_EQ(f.console.errors(), "");
    EXPECT_EQ(f.console.frames(), 0);
  }
}

// --help fits a terminal of 80 columns with the cursor after the text, begins with the usage
// line a run without an argument writes, and names every exit status.
TEST(Program, HelpFitsIn79ColumnsAndNamesEveryExitStatus) {
  const std::string_view help = messages::kHelp;
  EXPECT_TRUE(help.starts_with(messages::kUsageLine));
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    // Has to stop the test: without a closing newline end is npos, start would wrap round to 0 and
    // the loop would never finish.
    ASSERT_NE(end, std::string_view::npos);
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    start = end + 1;
  }
  // The search starts at the heading, so digits earlier in the help do not count; without the
  // heading it starts at npos and finds nothing. The blank after each digit keeps "1 " from
  // matching the 1 of "128+N".
  for (const char* status : {"0 ", "1 ", "2 ", "128+N"}) {
    EXPECT_NE(help.find(status, help.find("Exit status")), std::string_view::npos) << status;
  }
}

// The first of: beside the executable, the user's, the installed one. Which was read shows in
// the title list: each gives a TAB in a title another width.
TEST(Program, TheConfigurationIsLookedForBesideTheProgramThenTheUsersThenTheInstalledOne) {
  struct Case {
    const char* name;
    bool beside;
    bool users;
    bool installed;
    int tab_width;  // of the one that was read
  };
  const Case cases[] = {
      {"all three", true, true, true, 1},
      {"the user's and the installed", false, true, true, 2},
      {"the installed alone", false, false, true, 3},
  };
  const std::string log = testing::dos_lines({
      "-NUM-  -R.DATE- -R.TIME- -SENDER-  -MAIL-",
      "   45  95/03/15 08:10:00 XYZ9876   A\tB",
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // Stands for both the user's configuration directory and the installed place; the names
    // tavrin/tavrin.cfg and installed.cfg keep the two files apart.
    TempDir home;
    std::filesystem::create_directories(home.path() / "tavrin");
    f.environment.user_config_directory = home.path().string();
    f.environment.installed_config = home.file("installed.cfg");
    // The fixture's own empty file lies beside the program and would be found first in every case.
    std::filesystem::remove(f.dir.file("tavrin.cfg"));
    if (c.beside) testing::write_file(f.dir.file("tavrin.cfg"), "TAB=1\r\n");
    if (c.users) testing::write_file(home.file("tavrin/tavrin.cfg"), "TAB=2\r\n");
    if (c.installed) testing::write_file(home.file("installed.cfg"), "TAB=3\r\n");
    testing::write_file(f.dir.file("BBS.LOG"), log);
    f.console.type_key(kKeyEsc);
    f.run_on("BBS.LOG");
    ASSERT_FALSE(f.console.frame_history().empty());
    // The history ends with the title list; the farewell that follows it is reached through
    // last_frame() instead.
    const TextScreen& list = f.console.frame_history().back();
    std::string expected = "A";
    expected.append(static_cast<std::size_t>(c.tab_width), ' ');
    expected += 'B';
    // Titles begin at column 37. With TAB=3 the expected text is "A", three blanks and "B", which
    // is 2 + 3 = 5 columns, so a wider or narrower TAB puts B in another place and fails.
    EXPECT_EQ(row_text(list, 1).substr(37, 2 + c.tab_width), expected);
  }
}

TEST(Program, MissingConfigurationSaysSoListingThePlacesLookedInAndEnds) {
  Fixture f;
  TempDir home;
  std::filesystem::remove(f.dir.file("tavrin.cfg"));
  // A directory under the configuration's name must not be taken for the file: it is passed over
  // like a missing one, but with its own reason in the list.
  std::filesystem::create_directories(home.path() / "tavrin" / "tavrin.cfg");
  f.environment.user_config_directory = home.path().string();
  f.environment.installed_config = home.file("etc/tavrin.cfg");
  testing::write_file(f.dir.file("BBS.LOG"), kWorkedLog);
  EXPECT_EQ(f.run_on("BBS.LOG"), kExitFailure);
  EXPECT_EQ(f.console.errors(),
            std::string(messages::kConfigMissing) + std::string(messages::kConfigLookedFor) + "  " +
                f.dir.file("tavrin.cfg") + ": No such file or directory\n" + "  " +
                home.file("tavrin/tavrin.cfg") + ": Is a directory\n" + "  " +
                home.file("etc/tavrin.cfg") + ": No such file or directory\n");
  EXPECT_EQ(f.console.stream(), "");
  EXPECT_EQ(f.console.frames(), 0);
  EXPECT_EQ(f.console.restores(), 1);
}

// Settings that go into the request files refuse control bytes: the run says which and ends
// before it takes the screen.
TEST(Program, ControlBytesInASettingOfTheRequestFilesAreRefusedAtStart) {
  struct Case {
    const char* line;
    const char* key;
  };
  // The values hold a lone CR, a CR with a TAB, an ESC and a DEL, so both the codes below 0x20 and
  // 0x7F are tried. The CR LF that dos_lines adds ends the line and is not part of the value.
  const Case cases[] = {
      {"HANDLE TARO\rY\r;", "HANDLE"},
      {"BIN_DIR /bin/\r\tUL", "BIN_DIR"},
      {"UP_DIR up\x1b/", "UP_DIR"},
      {"EX_DIR ex\x7f/", "EX_DIR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Fixture f(testing::dos_lines({c.line}));
    testing::write_file(f.dir.file("BBS.LOG"), kWorkedLog);
    EXPECT_EQ(f.run_on("BBS.LOG"), 1);
    EXPECT_EQ(f.console.errors(), std::string(messages::kControlBytesBefore) + c.key +
                                      std::string(messages::kControlBytesAfter));
    EXPECT_EQ(f.console.frames(), 0);
    EXPECT_FALSE(testing::file_exists(f.dir.file("BBS.UP")));
  }
  // A TAB in the handle of a time stamp is a control byte too; blanks and Shift-JIS are not.
  Fixture f(testing::dos_lines({"HANDLE \x91\xBE\x98Y TARO", "BIN_DIR /b i n/"}));
  testing::write_file(f.dir.file("BBS.LOG"), kWorkedLog);
  // This run gets past the check and reaches the title list, so it needs a key to end it; the
  // refused ones above end without reading any.
  f.console.type_key(kKeyEsc);
  f.run_on("BBS.LOG");
  EXPECT_TRUE(f.console.errors().empty());
  EXPECT_GT(f.console.frames(), 0);
}

// No work files under fixed names: a TMP_DIR where the run's own directory cannot be made, or
// that others can write without the sticky bit, ends the run with the file message.
TEST(Program, NoDirectoryOfWorkFilesEndsTheRunWithTheFileMessage) {
  for (const bool open_to_others : {false, true}) {
    SCOPED_TRACE(open_to_others ? "others can write TMP_DIR" : "TMP_DIR missing");
    Fixture f;
    const std::string tmp = f.dir.file("tmp");
    if (open_to_others) {
      std::filesystem::create_directory(tmp);
      // Set in a call of its own because the mode create_directory gives is narrowed by the umask.
      // perms::all is 0777, which leaves the sticky bit off.
      std::filesystem::permissions(tmp, std::filesystem::perms::all);
    }
    // Overwrites the fixture's empty configuration. The closing separator is added here because
    // tmp is a plain path and directory settings are written with one.
    testing::write_file(f.dir.file("tavrin.cfg"), testing::dos_lines({"TMP_DIR " + tmp + "/"}));
    testing::write_file(f.dir.file("BBS.LOG"), kWorkedLog);
    EXPECT_EQ(f.run_on("BBS.LOG"), 1);
    EXPECT_NE(f.console.errors().find(messages::kFatal3), std::string::npos);
    EXPECT_NE(f.console.errors().find(tmp), std::string::npos) << "the note names the directory";
    // Neither the refused directory nor the current one may get the file: the run must not fall
    // back to another place.
    EXPECT_FALSE(testing::file_exists(tmp + "/@TAVRIN@.SIG"));
    EXPECT_FALSE(testing::file_exists(f.dir.file("@TAVRIN@.SIG")));
  }
}

TEST(Program, ConfigurationFoundWhateverTheCaseOfItsName) {
  Fixture f;
  std::filesystem::rename(f.dir.file("tavrin.cfg"), f.dir.file("TAVRIN.CFG"));
  testing::write_file(f.dir.file("BBS.LOG"), kWorkedLog);
  f.console.type_key(kKeyEsc);
  f.run_on("BBS.LOG");
  EXPECT_EQ(f.console.stream().find(messages::kConfigMissing), std::string::npos);
  // A run that finds no configuration draws nothing, so any frame shows that the upper-case name
  // was found.
  EXPECT_GT(f.console.frames(), 0);
}

// The coded message names the log in upper case, as the banner does; the reason's line names
// it as it was given.
TEST(Program, MissingLogIsFatalErrorOneWithItsNameAndTheReason) {
  Fixture f;
  EXPECT_EQ(f.run_on("nosuch.log"), kExitFailure);
  // The prompt is yellow and the message red, each closed by a reset, and the reason follows
  // uncoloured on a line of its own.
  std::string want = "\x1b[33m" + std::string(messages::kFatalPrompt) + "\x1b[0m\x1b[31m" +
                     std::string(messages::kFatal1Before) + "NOSUCH.LOG" +
                     std::string(messages::kFatal1After) + "\x1b[0m" +
                     "tavrin: ./nosuch.log: No such file or directory\n";
  EXPECT_EQ(f.console.errors(), want);
  EXPECT_EQ(f.console.stream(), "");
  EXPECT_TRUE(f.console.finished());
  EXPECT_EQ(f.console.restores(), 1);
  EXPECT_FALSE(testing::file_exists(f.dir.file("@TAVRIN@.SIG")));
  // After a fatal error the screen is left blank with the cursor showing, so the message is not
  // mixed with the banner.
  const TextScreen& last = f.console.last_frame();
  EXPECT_EQ(last.fkey_line, 1);
  EXPECT_TRUE(last.cursor_shown);
  EXPECT_EQ(row_text(last, 0), std::string(80, ' '));
}

TEST(Program, LogWithNothingIsFatalErrorFour) {
  Fixture f;
  // The file can be read, but neither line is a SIG header or an article header, so there is
  // nothing to list.
  testing::write_file(f.dir.file("EMPTY.LOG"), testing::dos_lines({"nothing here", "at all"}));
  EXPECT_EQ(f.run_on("EMPTY.LOG"), kExitFailure);
  // Built like the message for a missing log, but fatal four has no place for a name; the log is
  // named in the reason's line alone.
  std::string want = "\x1b[33m" + std::string(messages::kFatalPrompt) + "\x1b[0m\x1b[31m" +
                     std::string(messages::kFatal4) + "\x1b[0m" +
                     "tavrin: ./EMPTY.LOG: " + std::string(messages::kNothingInLog) + "\n";
  EXPECT_EQ(f.console.errors(), want);
  // The banner and the loading message were shown before the message cleared them.
  ASSERT_GE(f.console.frame_history().size(), 2u);
  EXPECT_EQ(row_text(f.console.frame_history()[0], 0).substr(1, 9), "EMPTY.LOG");
  EXPECT_FALSE(testing::file_exists(f.dir.file("@TAVRIN@.SIG")));
}

TEST(Program, TitleListThenFarewell) {
  Fixture f("TMP_DIR=\r\nBLUE_BACK=3\r\nCLICK=9\r\n");
  testing::write_file(f.dir.file("bbs0315.log"), kWorkedLog);
  // Gives the sender ABC1234 a name: the rows below show TARO where the log has the number.
  testing::write_file(f.dir.file("BBS.ID"), "ABC1234 TARO\r\n");
  f.console.type_key(kKeyDown);
  f.console.type_key(kKeyEsc);
  EXPECT_EQ(f.run_on("bbs0315.log"), kExitSuccess);

  const auto& frames = f.console.frame_history();
  // Stops the test before the last frame is indexed; on an empty history size() - 1 would wrap
  // round.
  ASSERT_GE(frames.size(), 3u);
  const TextScreen& list = frames[frames.size() - 1];
  EXPECT_EQ(row_text(list, 0).substr(0, 13), " BBS0315.LOG ");
  // Article 122 is passed over, so 123 takes the first row. Its time 95/03/14 21:05:33 is shown as
  // 03/14.21h, without the year, minutes and seconds.
  EXPECT_EQ(row_text(list, 1).substr(0, 48), "PROGRAM    }  123 03/14.21h TARO     Hello world");
  // Row 2 belongs to the mail between the two articles. The wide layout's "(extra)" is not part of
  // the title.
  EXPECT_EQ(row_text(list, 3).substr(0, 49), "PROGRAM    }  124 03/16.12h TARO     Second topic");

  const TextScreen& bye = f.console.last_frame();
  EXPECT_EQ(row_text(bye, 1).substr(2, 17), " == Bye-Bye!! == ");
  EXPECT_EQ(row_text(bye, 1).substr(20, 23), "[ TAVRIN.exe Ver.1.22 ]");
  // Cells are stored row by row, so 80 + 2 is row 1, column 2. The farewell is 17 columns long and
  // ends at column 18; the name and version start at column 20 in another attribute.
  EXPECT_EQ(bye.attrs[80 + 2], 0xC7);
  EXPECT_EQ(bye.attrs[80 + 20], 0xA1);
  EXPECT_EQ(bye.console_x, 0);
  EXPECT_EQ(bye.console_y, 3);
  EXPECT_TRUE(bye.cursor_shown);
  // The frames do not pass through this stream, so the whole of standard output is this one
  // sequence, which sets the foreground to white.
  EXPECT_EQ(f.console.stream(), "\x1b[37m");

  using Call = std::pair<std::uint8_t, std::int8_t>;
  std::vector<Call> want = {{0x42, 3}, {0x42, 0}, {0x43, 0}};
  // Compares function and value of every call in order, so an extra, missing or swapped call fails
  // too.
  EXPECT_EQ(f.driver.calls, want);
  EXPECT_FALSE(testing::file_exists(f.dir.file("@TAVRIN@.SIG")));
  EXPECT_EQ(f.console.restores(), 1);
}

TEST(Program, LogOfSigHeadersOnlyShowsThePlaceholder) {
  Fixture f;
  // Unlike a log with nothing in it, one with only SIG headers is no fatal error: the list opens
  // with a placeholder row.
  testing::write_file(f.dir.file("SIGS.LOG"), testing::dos_lines({"\";GAMES\"", "\";TRAVEL\""}));
  f.console.type_key(kKeyEsc);
  f.run_on("SIGS.LOG");
  const auto& frames = f.console.frame_history();
  ASSERT_GE(frames.size(), 3u);
  const TextScreen& list = frames[frames.size() - 1];
  // Column 11 is where the field of the SIG's name ends; the 16 columns from there hold the number
  // and the date, both as dashes.
  EXPECT_EQ(row_text(list, 1).substr(11, 16), "}----- --/--.--h");
  EXPECT_EQ(list.attrs[80 + 40], 0xA5);  // the telegram bar
}

TEST(Program, EndOfInputEndsTheRunCleanlyAsAFailure) {
  Fixture f;
  testing::write_file(f.dir.file("BBS.LOG"), kWorkedLog);
  // No Esc follows, so the run has to notice the end of the input by itself. It must still give
  // the terminal back and remove its work file, and only the exit status tells it from a normal
  // end.
  f.console.type_key(kKeyDown);  // and then the input ends
  EXPECT_EQ(f.run_on("BBS.LOG"), kExitFailure);
  EXPECT_TRUE(f.console.finished());
  EXPECT_EQ(f.console.restores(), 1);
  EXPECT_FALSE(testing::file_exists(f.dir.file("@TAVRIN@.SIG")));
  EXPECT_EQ(f.driver.calls.size(), 2u);
}

// Marks that no write could take are named on standard error once the terminal is back.
TEST(Program, ReadMarksThatCannotBeKeptAreNamedAtTheEnd) {
  Fixture f;
  testing::write_file(f.dir.file("BBS.LOG"), kWorkedLog);
  // A path below a regular file cannot be created by any user, root included, which permission
  // bits would not ensure.
  testing::write_file(f.dir.file("blocked"), "a file where the state directory would be");
  f.environment.state_directory = f.dir.file("blocked/tavrin");
  // Return opens an article, which makes a read mark to keep; the first Esc goes back to the list
  // and the second ends the run.
  for (int key : {kKeyReturn, kKeyEsc, kKeyEsc})
    f.console.type_key(key);
  // Marks that are lost are reported but do not turn the run into a failure.
  EXPECT_EQ(f.run_on("BBS.LOG"), kExitSuccess);
  EXPECT_NE(f.console.errors().find("tavrin: " + f.dir.file("blocked/tavrin")), std::string::npos)
      << f.console.errors();
  EXPECT_NE(f.console.errors().find("the read marks of this run are not kept"), std::string::npos);

  // With MARKS=OFF nothing is kept, so nothing is missed.
  Fixture off("MARKS=OFF\r\n");
  testing::write_file(off.dir.file("BBS.LOG"), kWorkedLog);
  off.environment.state_directory = off.dir.file("state");
  for (int key : {kKeyReturn, kKeyEsc, kKeyEsc})
    off.console.type_key(key);
  EXPECT_EQ(off.run_on("BBS.LOG"), kExitSuccess);
  EXPECT_EQ(off.console.errors(), "");
  // The directory is not even created, although this time nothing stands in its way.
  EXPECT_FALSE(std::filesystem::exists(off.dir.file("state")));
}

TEST(Program, TheStateDirectoryAndTheHelpsLanguageComeFromTheEnvironment) {
  // The first value counts only as an absolute path and gets "/tavrin" after it. Otherwise the
  // place is .local/state/tavrin under the home directory, and with neither value usable the
  // result is empty.
  EXPECT_EQ(state_directory_of("/x/state", "/home/taro"), "/x/state/tavrin");
  EXPECT_EQ(state_directory_of(nullptr, "/home/taro"), "/home/taro/.local/state/tavrin");
  EXPECT_EQ(state_directory_of("relative", "/home/taro"), "/home/taro/.local/state/tavrin");
  EXPECT_EQ(state_directory_of("", ""), "");
  EXPECT_EQ(state_directory_of(nullptr, nullptr), "");

  // The result ends in one separator, added only where it is missing, so a file name can be put
  // straight after it. A value that is relative, empty or null gives /tmp/.
  EXPECT_EQ(temporary_directory_of("/var/tmp"), "/var/tmp/");
  EXPECT_EQ(temporary_directory_of("/run/user/1000/"), "/run/user/1000/");
  EXPECT_EQ(temporary_directory_of("relative"), "/tmp/");
  EXPECT_EQ(temporary_directory_of(""), "/tmp/");
  EXPECT_EQ(temporary_directory_of(nullptr), "/tmp/");

  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    bool japanese;
  };
  // The first of the three that is neither null nor empty decides alone: LC_ALL=C wins over two
  // Japanese values, while empty strings let LANG through. The codeset plays no part, and "jam"
  // shows that beginning with "ja" is not enough.
  const Case cases[] = {
      {nullptr, nullptr, "ja_JP.UTF-8", true},
      {nullptr, nullptr, "ja_JP.eucJP", true},
      {nullptr, nullptr, "ja", true},
      {nullptr, nullptr, "C.UTF-8", false},
      {nullptr, nullptr, "jam", false},
      {nullptr, "ja_JP.SJIS", "C", true},
      {"C", "ja_JP.UTF-8", "ja_JP.UTF-8", false},
      {"", "", "ja_JP.UTF-8", true},
      {nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    // Null values are printed as "-", since streaming a null char pointer is undefined.
    EXPECT_EQ(japanese_locale(c.lc_all, c.lc_messages, c.lang), c.japanese)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_messages ? c.lc_messages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace tavrin
