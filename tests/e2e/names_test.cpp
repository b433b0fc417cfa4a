// Names as a user types them: a path with a directory in the banner, a path typed in another
// case than it has on disk, and the handles that the ID file gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/browse_checks.hpp"
#include "harness/hostile_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

namespace tavrin::e2e {
namespace {

std::string fixture(std::string_view name) {
  return testing::read_file(std::string(TAVRIN_E2E_FIXTURES) + "/" + std::string(name));
}

TEST(Names, TheBannerShowsTheLastPartOfAPathAndKeepsItsTitle) {
  RunDirectory dir;
  std::filesystem::create_directories(dir.file("logs/2026"));
  dir.write("logs/2026/bbs0315.log", fixture("bbs0315.log"));
  TerminalSession session(options_for(dir, {"logs/2026/bbs0315.log"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  EXPECT_TRUE(banner_row(session.screen(), "BBS0315.LOG"));
}

TEST(Names, ALongNameIsCutBeforeTheTitleWithoutHalfACharacter) {
  RunDirectory dir;
  // 16 ASCII bytes and a Japanese character would end on the title's first cell.
  const std::string name = "abcdefghijklmnopロ.log";
  dir.write(name, fixture("bbs0315.log"));
  SessionOptions options = options_for(dir, {name});
  TerminalSession session(options);
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();
  EXPECT_TRUE(text_at(s, 0, 0, " ABCDEFGHIJKLMNOP "));
  EXPECT_TRUE(text_at(s, 0, texts::kBannerColumn, texts::kBanner));
}

// The name is typed in the terminal's codeset (UTF-8 here) and shown as the characters typed;
// the file is opened by the name's own bytes.
TEST(Names, ANameTypedInJapaneseIsShownAsTyped) {
  RunDirectory dir;
  dir.write("ログ0315.log", fixture("bbs0315.log"));
  TerminalSession session(options_for(dir, {"ログ0315.log"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  EXPECT_TRUE(banner_row(session.screen(), "ログ0315.LOG"));
}

TEST(Names, TheFatalMessageNamesAMissingJapaneseNameAsTyped) {
  RunDirectory dir;
  TerminalSession session(options_for(dir, {"ないログ.log"}));
  session.wait_exit();
  EXPECT_TRUE(text_at(session.screen(), 1, 0,
                      std::string(texts::kFatalPrompt) + texts::log_not_opened("ないログ.LOG")))
      << shown(session.screen());
}

TEST(Names, EveryPartOfAPathIsFoundWhateverItsCase) {
  RunDirectory dir;
  std::filesystem::create_directories(dir.file("logs"));
  dir.write("logs/BBS0315.LOG", fixture("bbs0315.log"));
  TerminalSession session(options_for(dir, {"LOGS/bbs0315.log"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  EXPECT_TRUE(banner_row(session.screen(), "BBS0315.LOG"));
  EXPECT_TRUE(text_at(session.screen(), 1, 0, "PROGRAM    }  123"));
}

TEST(Names, TheIdLineOfTheSenderWinsOverAnEarlierLineThatOnlyBeginsWithIt) {
  RunDirectory dir;
  LogBuilder log;
  log.sig("PROGRAM")
      .record(kNarrowHeader, 1, "95/03/14", "21:05:33", "HGB01234", "Hello")
      .line(kNarrowHeader)
      .line("    2  95/03/14 21:06:00");  // the line ends before the sender column
  dir.write("BBS.LOG", log.bytes());
  dir.write("BBS.ID", dos_lines({"HGB012345 JIRO", "HGB01234 TARO"}));
  TerminalSession session(options_for(dir, {"bbs.log"}));
  ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
  const Emulator& s = session.screen();
  EXPECT_TRUE(text_at(s, 1, 28, "TARO     Hello")) << shown(s);
  // An empty sender ID looks nothing up: no handle.
  EXPECT_TRUE(text_at(s, 2, 0, "PROGRAM    }    2 03/14.21h          ")) << shown(s);
}

// A log whose name cut at its first digit would give nothing, or that begins with a dot: its
// request list and read marks take a name of their own, and none the run makes is hidden but
// its lock file.
struct BaseNameCase {
  const char* log;
  const char* base;
};

TEST(Names, NoFileOfALogIsAHiddenName) {
  const BaseNameCase cases[] = {
      {"19951220.log", "19951220"},
      {"0315.log", "0315"},
      {".net0315.log", "NET"},
  };
  for (const BaseNameCase& c : cases) {
    SCOPED_TRACE(c.log);
    WriterRun run;
    run.dir.write(c.log, fixture("bbs0315.log"));
    ASSERT_TRUE(run.start({}, c.log));
    ASSERT_TRUE(run.key_leaving_the_screen(U'D'));
    run.session->press(Emulator::Key::Enter);
    ASSERT_TRUE(run.session->pump_until(shows_viewer)) << shown(run.screen());
    run.session->press(Emulator::Key::Escape);
    ASSERT_TRUE(run.session->pump_until(title_list_back)) << shown(run.screen());
    ASSERT_TRUE(run.leave());
    const std::string base(c.base);
    EXPECT_TRUE(run.dir.exists(base + ".EX"));
    EXPECT_TRUE(std::filesystem::exists(run.dir.marks_file(base)));
    for (const std::string& name : directory_entries(run.dir.path())) {
      if (name.starts_with(".") && name != c.log) {
        EXPECT_EQ(name, "." + base + ".EX.lock");
      }
    }
  }
}

}  // namespace
}  // namespace tavrin::e2e
