// A second local user, made for the test, attacks the run through the directories they can
// write: they try to take the run's directory of work files from under it, and plant links
// under the names of the request files, their lock file and the SIG list copy. Every attempt
// is refused: the quote is never theirs to read, and no file of the user's is written through
// a link. As root only (useradd); skipped elsewhere.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

#include "harness/browse_checks.hpp"
#include "harness/hostile_checks.hpp"
#include "harness/program_texts.hpp"
#include "harness/prompt_checks.hpp"
#include "harness/request_checks.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/title_list_checks.hpp"
#include "harness/writer_run.hpp"

extern char** environ;

namespace tavrin::e2e {
namespace {

namespace fs = std::filesystem;
using Key = Emulator::Key;

int run_quietly(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  std::vector<std::string> words = command;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A user of the test's own, with a group of its own, removed with the object.
class OtherUser {
 public:
  OtherUser() : name_("tvr" + std::to_string(::getpid())) {
    if (::geteuid() != 0 || !fs::exists("/usr/sbin/useradd")) return;
    if (run_quietly({"/usr/sbin/useradd", "--system", "--no-create-home", "--user-group", "--shell",
                     "/usr/sbin/nologin", name_}) != 0) {
      return;
    }
    made_ = true;
    if (const passwd* pw = ::getpwnam(name_.c_str())) {
      uid_ = pw->pw_uid;
      gid_ = pw->pw_gid;
    }
  }
  ~OtherUser() {
    if (made_) run_quietly({"/usr/sbin/userdel", name_});
  }
  OtherUser(const OtherUser&) = delete;
  OtherUser& operator=(const OtherUser&) = delete;

  bool made() const { return made_ && uid_ != 0; }

  // Runs what the other user does in a process of theirs; true when it returned true.
  bool does(const std::function<bool()>& what) const {
    const pid_t pid = holds(what);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // The same without waiting for it: the process, for waitpid.
  pid_t holds(const std::function<bool()>& what) const {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0) _exit(2);
      _exit(what() ? 0 : 1);
    }
    return pid;
  }
  bool chown_to(const std::string& path) const { return ::chown(path.c_str(), uid_, gid_) == 0; }

 private:
  std::string name_;
  bool made_ = false;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

// The run directory, entered but not read by others, and in it a directory that everyone may
// write, sticky or not.
std::string shared_directory(const RunDirectory& dir, bool sticky) {
  fs::permissions(dir.path(),
                  fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  const std::string shared = dir.file("shared");
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms::all | (sticky ? fs::perms::sticky_bit : fs::perms::none));
  return shared;
}

std::string run_directory_in(const std::string& shared) {
  for (const std::string& name : directory_entries(shared)) {
    if (name.starts_with("tavrin-")) return shared + "/" + name;
  }
  return {};
}

// With TMP_DIR in a directory others can write, the run's directory could be moved away and
// another put under its name, that the editor would then be given: without the sticky bit the
// run does not start; with it the other user can neither move the directory nor read the
// quote, and a file planted under the work file's fixed name is never written.
TEST(OtherUser, CannotTakeTheWorkFilesOrReadTheQuote) {
  OtherUser other;
  if (!other.made()) GTEST_SKIP() << "no second user: needs root and useradd";
  {
    WriterRun run;
    const std::string shared = shared_directory(run.dir, false);
    ASSERT_TRUE(other.does([&] {
      const int fd = ::open((shared + "/@TAVRIN@.TMP").c_str(), O_WRONLY | O_CREAT, 0666);
      return fd >= 0 && ::close(fd) == 0;
    }));
    run.dir.write_config({std::string(kEditorSetting), "TMP_DIR " + shared + "/"});
    TerminalSession session(options_for(run.dir, {"bbs0315.log"}));
    EXPECT_TRUE(ended_with_fatal(session, run.dir, texts::kFileNotOpened,
                                 "/shared/: others can write this directory and it has no sticky "
                                 "bit"));
    EXPECT_TRUE(run_directory_in(shared).empty()) << "a directory made where it can be taken";
    EXPECT_EQ(testing::read_file(shared + "/@TAVRIN@.TMP"), "");
  }

  WriterRun run;
  const std::string shared = shared_directory(run.dir, true);
  ASSERT_TRUE(other.does([&] {
    const int fd = ::open((shared + "/@TAVRIN@.TMP").c_str(), O_WRONLY | O_CREAT, 0666);
    return fd >= 0 && ::close(fd) == 0;
  }));
  ASSERT_TRUE(run.start({"TMP_DIR " + shared + "/"}));
  const std::string work = run_directory_in(shared);
  ASSERT_FALSE(work.empty());
  ASSERT_TRUE(
      run.child_and_back([&] { run.session->type(U'R'); }, kEditorStandIn, 1, title_list_back));
  const std::string quote = work + "/@TAVRIN@.TMP";
  const StandInRun editor = run.stand_ins.runs(kEditorStandIn)[0];
  ASSERT_EQ(editor.arguments.back(), quote);
  ASSERT_TRUE(editor.files.back().has_value());
  EXPECT_EQ(editor.files.back()->substr(0, 79), std::string(79, '-')) << "the run's own quote";

  // The other user's attempts, each of which must fail.
  EXPECT_FALSE(other.does([&] { return ::rename(work.c_str(), (shared + "/away").c_str()) == 0; }))
      << "the run's directory moved away";
  EXPECT_FALSE(other.does([&] { return ::open(quote.c_str(), O_RDONLY) >= 0; }))
      << "the quote read by another user";
  EXPECT_FALSE(other.does([&] { return ::opendir(work.c_str()) != nullptr; }));
  EXPECT_FALSE(other.does([&] { return ::unlink(quote.c_str()) == 0; }));
  EXPECT_EQ(testing::read_file(shared + "/@TAVRIN@.TMP"), "") << "the planted file was written";
  EXPECT_TRUE(run.leave());
  EXPECT_TRUE(run_directory_in(shared).empty());
}

// Links the other user plants in a directory they can write, to a file of the user's: the
// request files, the lock file beside them, the SIG list copy. None is followed; the run ends
// with the file message, saying why, and the user's file is as it was.
struct Planted {
  const char* name;
  const char* link;  // in the shared directory
  std::vector<std::string> config;
  std::function<void(TerminalSession&)> keys;
};

std::ostream& operator<<(std::ostream& out, const Planted& p) {
  return out << p.name;
}

const Planted kPlanted[] = {
    {"upload_scripts", "BBS.UP", {"UP_DIR shared/"}, [](TerminalSession& s) { s.type(U'E'); }},
    {"lock_of_the_upload_scripts",
     ".BBS.UP.lock",
     {"UP_DIR shared/"},
     [](TerminalSession& s) { s.type(U'R'); }},
    {"request_list", "BBS.EX", {"EX_DIR shared/"}, [](TerminalSession& s) { s.type(U'D'); }},
    {"lock_of_the_request_list",
     ".BBS.EX.lock",
     {"EX_DIR shared/"},
     [](TerminalSession& s) { s.type(U'D'); }},
    {"sig_list_copy",
     "BBS0000.dmy",
     {},
     [](TerminalSession& s) {
       ASSERT_TRUE(press_for(s, Key::Tab, shows_sig_list)) << shown(s.screen());
       s.type(U'/');
     }},
};

class PlantedByAnotherUser : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedByAnotherUser, IsNeverFollowed) {
  const Planted& p = GetParam();
  OtherUser other;
  if (!other.made()) GTEST_SKIP() << "no second user: needs root and useradd";
  WriterRun run;
  const std::string shared = shared_directory(run.dir, true);
  const std::string victim = run.dir.file("rc.sh");
  run.dir.write("rc.sh", "echo the user's own\n");
  const std::string link = shared + "/" + p.link;
  ASSERT_TRUE(other.does([&] { return ::symlink(victim.c_str(), link.c_str()) == 0; }));
  std::vector<std::string> config = {std::string(kEditorSetting)};
  config.insert(config.end(), p.config.begin(), p.config.end());
  run.dir.write_config(config);
  // The SIG list copy goes into the directory the run starts in: the shared one.
  SessionOptions options = options_for(run.dir, {"bbs0315.log"});
  if (p.config.empty()) {
    fs::copy_file(run.dir.file("bbs0315.log"), shared + "/bbs0315.log");
    options.working_directory = shared;
  }
  options.environment = {run.stand_ins.path_entry()};
  TerminalSession session(options);
  ASSERT_TRUE(session.pump_until(title_list_back)) << shown(session.screen());
  p.keys(session);
  EXPECT_TRUE(ended_with_fatal(session, run.dir, texts::kFileNotOpened,
                               std::string(p.link) +
                                   ": a symbolic link in a directory that others can write; not "
                                   "followed"));
  EXPECT_EQ(testing::read_file(victim), "echo the user's own\n");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(run.stand_ins.runs(kEditorStandIn).empty());
}

INSTANTIATE_TEST_SUITE_P(Links, PlantedByAnotherUser, ::testing::ValuesIn(kPlanted),
                         [](const ::testing::TestParamInfo<Planted>& param_info) {
                           return std::string(param_info.param.name);
                         });

// A request file the other user made, mode 0666, in a sticky directory both can write: its
// owner could read and change every script appended to it. It is never written to; the run
// ends with the file message, and the file is as its owner left it.
struct Owned {
  const char* name;
  const char* file;
  const char* config;
  char32_t key;
};

std::ostream& operator<<(std::ostream& out, const Owned& o) {
  return out << o.name;
}

class OwnedByAnotherUser : public ::testing::TestWithParam<Owned> {};

TEST_P(OwnedByAnotherUser, IsNeverAppendedTo) {
  const Owned& o = GetParam();
  OtherUser other;
  if (!other.made()) GTEST_SKIP() << "no second user: needs root and useradd";
  WriterRun run;
  const std::string shared = shared_directory(run.dir, true);
  const std::string file = shared + "/" + o.file;
  ASSERT_TRUE(other.does([&] {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 || ::fchmod(fd, 0666) != 0) return false;
    return ::write(fd, "theirs\r\n", 8) == 8 && ::close(fd) == 0;
  }));
  run.dir.write_config({std::string(kEditorSetting), o.config});
  SessionOptions options = options_for(run.dir, {"bbs0315.log"});
  options.environment = {run.stand_ins.path_entry()};
  TerminalSession session(options);
  ASSERT_TRUE(session.pump_until(title_list_back)) << shown(session.screen());
  session.type(o.key);
  EXPECT_TRUE(ended_with_fatal(
      session, run.dir, texts::kFileNotOpened,
      std::string(o.file) + ": a file of another user in a directory that others can write; not "
                            "written to"));
  EXPECT_EQ(testing::read_file(file), "theirs\r\n");
  EXPECT_TRUE(run.stand_ins.runs(kEditorStandIn).empty());
}

INSTANTIATE_TEST_SUITE_P(Files, OwnedByAnotherUser,
                         ::testing::Values(Owned{"upload_scripts", "BBS.UP", "UP_DIR shared/",
                                                 U'E'},
                                           Owned{"request_list", "BBS.EX", "EX_DIR shared/", U'D'}),
                         [](const ::testing::TestParamInfo<Owned>& param_info) {
                           return std::string(param_info.param.name);
                         });

// The read marks' state directory as the other user could make it: theirs, or their lock on
// the state file's lock file (a shared one, as a reader takes). The run never waits on them:
// a directory of theirs is not used at all (said once, the marks kept for the run), and their
// lock keeps the marks waiting, said on the key-help line, until it is let go.
class MarksOfAnotherUser : public ::testing::Test {
 protected:
  MarksOfAnotherUser() {
    fs::permissions(run_.dir.path(),
                    fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    fs::create_directories(directory());
    fs::permissions(run_.dir.state_directory(), fs::perms::owner_all | fs::perms::others_exec);
  }
  std::string directory() const { return run_.dir.state_directory() + "/tavrin"; }
  std::unique_ptr<TerminalSession> start() {
    auto session = std::make_unique<TerminalSession>(options_for(run_.dir, {"bbs0315.log"}));
    EXPECT_TRUE(session->pump_until([](const Emulator& e) { return !e.row_text(2).empty(); }))
        << shown(session->screen());
    return session;
  }

  OtherUser other_;
  WriterRun run_;
};

TEST_F(MarksOfAnotherUser, TheirDirectoryIsNotUsed) {
  if (!other_.made()) GTEST_SKIP() << "no second user: needs root and useradd";
  ASSERT_TRUE(other_.chown_to(directory()));
  auto session = start();
  const Emulator& s = session->screen();
  EXPECT_TRUE(s.row_text(24).starts_with(" Read marks' place unsafe, kept for this run: "))
      << shown(s);
  session->press(Key::Enter);
  session->press(Key::Escape);
  EXPECT_EQ(s.row_text(1)[10], '+') << "kept for the run\n" << shown(s);
  EXPECT_TRUE(title_list_back(s)) << "told once\n" << shown(s);
  session->press(Key::Escape);
  EXPECT_TRUE(session->wait_exit().exited);
  EXPECT_TRUE(directory_entries(directory()).empty()) << "written into their directory";
}

TEST_F(MarksOfAnotherUser, TheirLockIsNeverWaitedFor) {
  if (!other_.made()) GTEST_SKIP() << "no second user: needs root and useradd";
  fs::permissions(directory(),
                  fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);
  const std::string lock = directory() + "/.BBS.marks.lock";
  testing::write_file(lock, "");
  fs::permissions(lock, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  int ready[2];
  int hold[2];
  ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(hold, O_CLOEXEC), 0);
  const pid_t holder = other_.holds([&] {
    ::close(ready[0]);
    ::close(hold[1]);
    const int fd = ::open(lock.c_str(), O_RDONLY);
    if (fd < 0 || ::flock(fd, LOCK_SH) != 0) return false;
    char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) return false;
    return ::read(hold[0], &byte, 1) >= 0;
  });
  ::close(ready[1]);
  ::close(hold[0]);
  // Let go and waited for however the test ends.
  struct LetGo {
    int fd;
    pid_t pid;
    void now() {
      if (fd >= 0) ::close(fd);
      fd = -1;
      int status = 0;
      if (pid > 0) ::waitpid(pid, &status, 0);
      pid = -1;
    }
    ~LetGo() { now(); }
  } let_go{hold[1], holder};
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "their lock not taken";
  ::close(ready[0]);

  auto session = start();
  const Emulator& s = session->screen();
  session->press(Key::Enter);
  EXPECT_TRUE(s.row_text(24).starts_with(" Read marks locked, saved once free: ")) << shown(s);
  const std::string marks = directory() + "/BBS.marks";
  EXPECT_FALSE(fs::exists(marks));
  let_go.now();
  EXPECT_TRUE(session->pump_until([&](const Emulator&) { return fs::exists(marks); })) << shown(s);
  session->press(Key::Escape);
  session->press(Key::Escape);
  EXPECT_TRUE(session->wait_exit().exited);
  EXPECT_NE(testing::read_file(marks).find("\n"), std::string::npos);
}

// S into a directory others can write, where the other user has planted a link under the name
// offered: neither replacing nor adding to it follows the link; the key-help line says why,
// and the user's file is as it was.
TEST(OtherUser, CannotHaveARecordSavedThroughALinkTheyPlanted) {
  OtherUser other;
  if (!other.made()) GTEST_SKIP() << "no second user: needs root and useradd";
  WriterRun run;
  const std::string shared = shared_directory(run.dir, true);
  const std::string victim = run.dir.file("rc.sh");
  run.dir.write("rc.sh", "echo the user's own\n");
  const std::string link = shared + "/PROGRAM-123.txt";
  ASSERT_TRUE(other.does([&] { return ::symlink(victim.c_str(), link.c_str()) == 0; }));
  ASSERT_TRUE(run.start({}));
  const Emulator& s = run.screen();
  for (const char32_t key : {U'Y', U'A'}) {
    SCOPED_TRACE(static_cast<int>(key));
    run.session->type(U'S');
    ASSERT_TRUE(run.session->pump_until([](const Emulator& e) {
      return static_cast<bool>(text_at(e, 11, 12, "   保存するファイル名を入力してください。"));
    })) << shown(s);
    type_text(*run.session, "shared");  // in place of the name offered, which goes there
    run.session->press(Key::Enter);
    ASSERT_TRUE(run.session->pump_until([](const Emulator& e) {
      return static_cast<bool>(
          text_at(e, e.rows() - 1, 0, " shared/PROGRAM-123.txt is there already."));
    })) << shown(s);
    run.session->type(key);
    ASSERT_TRUE(run.session->pump_until([](const Emulator& e) {
      return static_cast<bool>(
          text_at(e, e.rows() - 1, 0,
                  " Not saved: shared/PROGRAM-123.txt: a symbolic link in a directory"));
    })) << shown(s);
    EXPECT_EQ(testing::read_file(victim), "echo the user's own\n");
    EXPECT_TRUE(fs::is_symlink(link));
    run.session->press(Key::Down);
    run.session->press(Key::Up);
  }
  EXPECT_TRUE(run.leave());
}

}  // namespace
}  // namespace tavrin::e2e
