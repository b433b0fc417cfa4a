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

namespace tavrin::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Finished {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the command through /bin/sh in the run directory, standard input /dev/null and the two
// output streams into files: no terminal anywhere.
Finished run_command(const RunDirectory& dir, const std::string& command) {
  const std::string out = dir.file("stdout"), err = dir.file("stderr");
  const pid_t pid = ::fork();
  if (pid == 0) {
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
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  finished.out = testing::read_file(out);
  finished.err = testing::read_file(err);
  return finished;
}

void copy_sample(const RunDirectory& dir) {
  for (const char* name : {"SELV1220.LOG", "SELV.ID"}) {
    fs::copy_file(fs::path(TAVRIN_SAMPLES_DIR) / name, dir.file(name));
  }
}

std::vector<json> parsed_lines(const std::string& out) {
  std::vector<json> objects;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = out.find('\n', at);
    if (end == std::string::npos) {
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
    ASSERT_EQ(record.size(), keys.size()) << record.dump();
    for (const std::string& key : keys)
      EXPECT_TRUE(record.at(key).is_string()) << key;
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
  EXPECT_TRUE(text.out.starts_with(std::string(79, '-') + "\nSIG:[ @@ 電報 @@ ")) << text.out;
  EXPECT_NE(
      text.out.find("ID:SLV20417  TITLE:忘年会の場所\n" + std::string(79, '-') + "\nTARO さん\n"),
      std::string::npos);
  if (run_command(dir, "command -v jq").status != 0) GTEST_SKIP() << "jq is not installed";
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
