// --export as a pipeline runs it: no terminal on any stream, the records of the sample log in
// JSON Lines parsed back, the text form, the README's jq example, and the exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness/fault_shim.hpp"
#include "harness/log_builder.hpp"
#include "harness/run_directory.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Holds the result of one shell command; a status of -1 means that none has been stored yet.
struct Finished {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the command through /bin/sh in the run directory, standard input /dev/null and the two
// output streams into files: no terminal anywhere.
Finished run_command(const RunDirectory& dir, const std::string& command) {
  // Each call truncates and reuses these two files, so their contents are copied into the result
  // before returning.
  const std::string out = dir.file("stdout"), err = dir.file("stderr");
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The commands name ./tavrin and the logs relative to the run directory. Every failure in the
    // child leaves through _exit, so it never returns into the test program's code as a second
    // copy of it.
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::setsid();  // no controlling terminal either
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Finished finished;
  // A death by signal is reported as a shell would report it: signal 9 gives 137, which no
  // expected status here can be confused with.
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  finished.out = testing::read_file(out);
  finished.err = testing::read_file(err);
  return finished;
}

// The ID file supplies the handles that the log lacks. copy_file throws when the target exists, so
// this is called once per run directory.
void copy_sample(const RunDirectory& dir) {
  for (const char* name : {"SELV1220.LOG", "SELV.ID"}) {
    fs::copy_file(fs::path(TAVRIN_SAMPLES_DIR) / name, dir.file(name));
  }
}

// Every object must end in a newline: "{}\n{}\n" is cut at offsets 2 and 5 and gives two objects,
// and empty output gives none. A malformed line makes json::parse throw, which fails the test.
std::vector<json> parsed_lines(const std::string& out) {
  std::vector<json> objects;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = out.find('\n', at);
    if (end == std::string::npos) {
      // The function returns a value, so a fatal FAIL, which needs a void function, cannot be
      // used; the objects read so far are returned instead.
      ADD_FAILURE() << "a last line without its newline";
      break;
    }
    objects.push_back(json::parse(out.substr(at, end - at)));
    at = end + 1;
  }
  return objects;
}

TEST(Export, TheSampleLogInJsonLinesParsesBackRecordByRecord) {
  RunDirectory dir;
  copy_sample(dir);
  const Finished run = run_command(dir, "./tavrin --export=jsonl SELV1220.LOG");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<json> records = parsed_lines(run.out);
  ASSERT_EQ(records.size(), 34u);
  const std::vector<std::string> keys = {"log",    "sig",    "kind",  "number", "date", "time",
                                         "sender", "handle", "title", "extra",  "text"};
  for (const json& record : records) {
    ASSERT_TRUE(record.is_object());
    ASSERT_EQ(record.size(), keys.size() + 1) << record.dump();
    for (const std::string& key : keys)
      EXPECT_TRUE(record.at(key).is_string()) << key;
    EXPECT_EQ(record.at("read"), false);
    EXPECT_EQ(record["log"], "SELV1220.LOG");
  }
  // The first line of the title list, its handle from the ID file.
  EXPECT_EQ(records[0]["kind"], "telegram");
  EXPECT_EQ(records[0]["sig"], "@@ 電報 @@");
  EXPECT_EQ(records[0]["number"], "1");
  EXPECT_EQ(records[0]["date"], "95/12/20");
  EXPECT_EQ(records[0]["time"], "19:02:11");
  EXPECT_EQ(records[0]["sender"], "SLV20417");
  EXPECT_EQ(records[0]["handle"], "HANAKO");
  EXPECT_EQ(records[0]["title"], "今夜 チャットに来ませんか？");
  EXPECT_EQ(records[0]["text"], "") << "a telegram's message is its title";
  // The article that holds escape sequences: their ESC as the screen shows it.
  const auto article = [&](const std::string& number) {
    for (const json& record : records) {
      if (record["number"] == number && record["kind"] == "article") return record;
    }
    return json();
  };
  EXPECT_EQ(article("133")["text"],
            "画面を消すには ␛[2J を送ります。\n色も変えられます: ␛[33m黄色␛[m\n"
            "表示する側で無害にしてください。\n");
  // TABs expanded to the stops of the default width, 4.
  EXPECT_EQ(article("131")["text"], "    ﾀﾌﾞ ﾉ ｱﾄ ﾉ ﾓｼﾞ\na   b   c   d\n        二つのタブ\n");
  EXPECT_EQ(article("301")["extra"], "(RPG)  ");
  EXPECT_EQ(article("301")["sig"], "GAMES");
}

TEST(Export, TheTextFormAndTheReadmesJqExample) {
  RunDirectory dir;
  copy_sample(dir);
  const Finished text = run_command(dir, "./tavrin --export=text SELV1220.LOG");
  ASSERT_EQ(text.status, 0) << text.err;
  // A record opens with a rule of 79 hyphens and its header; the next check finds a second such
  // rule between the title line and the body.
  EXPECT_TRUE(text.out.starts_with(std::string(79, '-') + "\nSIG:[ @@ 電報 @@ ")) << text.out;
  EXPECT_NE(
      text.out.find("ID:SLV20417  TITLE:忘年会の場所\n" + std::string(79, '-') + "\nTARO さん\n"),
      std::string::npos);
  // The checks of the text form have already run by now, so a machine without jq skips only the
  // pipeline.
  if (run_command(dir, "command -v jq").status != 0) GTEST_SKIP() << "jq is not installed";
  // The shell expands *.LOG to the sample log alone. The status of a pipeline is that of its last
  // command, here jq.
  const Finished titles = run_command(
      dir, "./tavrin --export=jsonl *.LOG | jq -r 'select(.kind == \"mail\") | .title'");
  ASSERT_EQ(titles.status, 0) << titles.err;
  EXPECT_EQ(titles.out,
            "忘年会の場所\nRe: ソースの件\n【重要】パスワード変更のお願いと規約の改定!!\n");
}

TEST(Export, StatusesAndMessages) {
  RunDirectory dir;
  copy_sample(dir);
  LogBuilder big;
  big.sig("PROGRAM");
  for (int n = 1; n <= 301; ++n)
    big.record(kNarrowHeader, n, "99/03/01", "21:00:00", "ABC1234", "Article", {"text"});
  dir.write("BIG0315.LOG", big.bytes());
  dir.write("cut.cfg", dos_lines({"MAX_RECORDS=300"}));
  struct Case {
    const char* command;
    int status;
    std::string err;
    std::size_t records;
  };
  const Case cases[] = {
      {"./tavrin --export=jsonl SELV1220.LOG NOSUCH.LOG", 1,
       "TAVRIN >> LOG-file:NOSUCH.LOG がオープンできませんでした。\n\ntavrin: ./NOSUCH.LOG: No "
       "such file or directory\n",
       0},
      {"./tavrin --export=jsonl BIG0315.LOG", 0, "", 301},
      {"./tavrin --export=jsonl SELV1220.LOG BIG0315.LOG SELV1220.LOG", 0, "", 335},
      {"cp cut.cfg tavrin.cfg && ./tavrin --export=jsonl BIG0315.LOG", 0,
       "tavrin: BIG0315.LOG: 300 件で打ち切りました\n", 300},
      {"cp cut.cfg tavrin.cfg && ./tavrin --export=jsonl SELV1220.LOG BIG0315.LOG SELV1220.LOG", 0,
       "tavrin: BIG0315.LOG: 300 件で打ち切りました\n", 334},
      {"./tavrin --export=yaml SELV1220.LOG", 2,
       "tavrin: invalid argument 'yaml' for '--export' (valid arguments: 'jsonl', 'text')\n"
       "Try 'tavrin --help' for more information.\n",
       0},
      {"./tavrin --export=jsonl SELV1220.LOG >/dev/full", 1,
       "tavrin: standard output: No space left on device\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const Finished run = run_command(dir, c.command);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(parsed_lines(run.out).size(), c.records);
  }
}

// Every line of an article of 450 lines in both forms; the IBM extension characters as CP932
// has them; the log as the command line named it; a record read in a run said read.
TEST(Export, WholeTextsCharactersTheLogsNameAndReadMarks) {
  RunDirectory dir;
  std::vector<std::string> text;
  std::string want;
  for (int k = 0; k < 450; ++k) {
    text.push_back("line " + std::to_string(k));
    want += "line " + std::to_string(k) + "\n";
  }
  LogBuilder log;
  log.sig("PROGRAM");
  log.record(kNarrowHeader, 1, "95/03/14", "21:05:33", "ABC1234", "long", text);
  log.record(kNarrowHeader, 2, "95/03/14", "21:06:00", "ABC1234", "\xFA\x58",
             {"\xFA\x40\xFA\x55\xFA\x5C\xFC\x4B"});
  fs::create_directory(dir.file("logs"));
  dir.write("logs/bbs0316.log", log.bytes());

  const Finished jsonl = run_command(dir, "./tavrin --export=jsonl logs/bbs0316.log");
  ASSERT_EQ(jsonl.status, 0) << jsonl.err;
  std::vector<json> records = parsed_lines(jsonl.out);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["text"], want);
  EXPECT_EQ(records[1]["title"], "㈱");
  EXPECT_EQ(records[1]["text"], "ⅰ￤纊黑\n");
  for (const json& record : records) {
    EXPECT_EQ(record["log"], "logs/bbs0316.log");
    EXPECT_EQ(record["read"], false);
  }
  const Finished plain = run_command(dir, "./tavrin --export=text logs/bbs0316.log");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find(std::string(79, '-') + "\n" + want + std::string(79, '-')),
            std::string::npos);

  // The second record read in the viewer, then the export with the same state directory.
  {
    TerminalSession session(options_for(dir, {"logs/bbs0316.log"}));
    ASSERT_TRUE(session.pump_until(
        [](const Emulator& s) { return s.row_text(24).find("[RET]") != std::string::npos; }));
    session.press(Emulator::Key::Down);
    session.press(Emulator::Key::Enter);
    session.press(Emulator::Key::Escape);
    session.press(Emulator::Key::Escape);
    ASSERT_EQ(session.wait_exit().code, 0);
  }
  const Finished marked =
      run_command(dir, "XDG_STATE_HOME=\"$PWD/state\" ./tavrin --export=jsonl logs/bbs0316.log");
  records = parsed_lines(marked.out);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["read"], false);
  EXPECT_EQ(records[1]["read"], true);
}

// To a terminal in EUC-JP the text form goes in EUC-JP and JSON in ASCII: no byte from 0x80 to
// 0x9F, which such a terminal takes for a control, but as the first byte of a character of
// its own (SS2, SS3); a text's ESC never goes out raw either.
TEST(Export, ToATerminalOfAnotherCodesetNoByteIsAControl) {
  testing::TempDir locales;
  const std::string command = "localedef --no-warnings=ascii -f EUC-JP -i ja_JP " +
                              locales.file("ja_JP.eucJP") + " >/dev/null 2>&1";
  const int built = std::system(command.c_str());
  if (!testing::file_exists(locales.file("ja_JP.eucJP") + "/LC_CTYPE")) {
    GTEST_SKIP() << "localedef could not build ja_JP.eucJP (status " << built << ")";
  }
  RunDirectory dir;
  LogBuilder log;
  log.sig("PROGRAM");
  // "Ｃ言語" after an ESC sequence, a byte that is no character, half-width "ｱ" and a JIS X
  // 0212 kanji of the IBM rows.
  log.record(kNarrowHeader, 1, "95/03/14", "21:05:33", "ABC1234", "esc",
             {"\x1B[2J\x82\x62\x8C\xBE\x8C\xEA", "\x80\xB1\xFA\x5C"});
  dir.write("EUC.LOG", log.bytes());
  for (const char* format : {"--export=text", "--export=jsonl"}) {
    SCOPED_TRACE(format);
    SessionOptions options = options_for(dir, {format, "EUC.LOG"});
    options.environment = {"LOCPATH=" + locales.path().string(), "LANG=ja_JP.eucJP",
                           "LC_ALL=ja_JP.eucJP"};
    TerminalSession session(options);
    const ExitStatus status = session.wait_exit();
    EXPECT_EQ(status.code, 0);
    const std::string& out = session.output();
    ASSERT_NE(out.find("esc"), std::string::npos) << out;
    EXPECT_EQ(out.find('\x1B'), std::string::npos);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const auto b = static_cast<unsigned char>(out[i]);
      if (b < 0x80 || b > 0x9F) continue;
      EXPECT_TRUE((b == 0x8E || b == 0x8F) && i + 1 < out.size() &&
                  static_cast<unsigned char>(out[i + 1]) >= 0xA1)
          << "byte " << i << " of " << out;
    }
    if (std::string_view(format) == "--export=text") {
      EXPECT_NE(out.find("?[2J\xA3\xC3\xB8\xC0\xB8\xEC"), std::string::npos) << "Ｃ言語 in EUC-JP";
      EXPECT_NE(out.find("?\x8E\xB1\x8F\xD4\xE3"), std::string::npos) << "ｱ and 纊 in EUC-JP";
    } else {
      for (char c : out)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << out;
      EXPECT_NE(out.find("\\uff23\\u8a00\\u8a9e"), std::string::npos) << "Ｃ言語 escaped";
    }
  }
}

// A log of many records, longer than the reader's first block.
std::string long_log(int records) {
  LogBuilder log;
  log.sig("PROGRAM");
  for (int n = 1; n <= records; ++n) {
    log.record(kNarrowHeader, n, "99/03/01", "21:00:00", "ABC1234", "Article " + std::to_string(n),
               {"a line of the article's text, long enough to fill the log", "and another"});
  }
  return log.bytes();
}

// One log among several cut shorter by another program while its thread reads it (the fault
// library cuts it after its first read): the export ends as it does for one log, with the
// log's message and status 1, and writes no record; it never ends the log's records early.
TEST(Export, ALogCutWhileItIsReadEndsTheExportWithItsMessage) {
  if (!fault_shim_built()) GTEST_SKIP() << "no fault library in the sanitizer build";
  RunDirectory dir;
  for (const char* name : {"BBS0301.LOG", "BBS0302.LOG", "BBS0303.LOG"})
    dir.write(name, long_log(600));
  const struct {
    const char* logs;
    const char* cut;
  } cases[] = {
      {"BBS0302.LOG", "BBS0302.LOG"},
      {"BBS0301.LOG BBS0302.LOG BBS0303.LOG", "BBS0302.LOG"},
      {"BBS0301.LOG BBS0302.LOG BBS0303.LOG", "BBS0303.LOG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.logs) + ", " + c.cut + " cut");
    for (const char* name : {"BBS0301.LOG", "BBS0302.LOG", "BBS0303.LOG"})
      dir.write(name, long_log(600));
    std::string command;
    for (const std::string& entry : with_faults(std::string("read:") + c.cut + ":cut:5000"))
      command += "'" + entry + "' ";
    const Finished run = run_command(dir, "env " + command + "./tavrin --export=jsonl " + c.logs);
    EXPECT_EQ(run.status, 1);
    // The log named as it was given, a bare name as ./NAME.
    EXPECT_NE(run.err.find("tavrin: ./" + std::string(c.cut) +
                           ": cut shorter by another program while it was read\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace tavrin::e2e
