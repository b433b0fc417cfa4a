// Faults of the system under a run: request files that cannot be written, stop signals on
// every screen, files on which the system reports an I/O error, and directories that vanish.
// Each ends the run the one way out, with the terminal given back and no request claimed as
// written that is not whole in its file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "harness/browse_checks.hpp"
#include "harness/fault_shim.hpp"
#include "harness/hostile_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/program_texts.hpp"
#include "harness/recording_programs.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

namespace fs = std::filesystem;
using Key = Emulator::Key;
using namespace std::chrono_literals;

std::string fault_log() {
  std::vector<std::string> long_text;
  for (int i = 0; i < 60; ++i)
    long_text.push_back("line " + std::to_string(i) + " of an article long enough to quote");
  return LogBuilder()
      .sig("PROGRAM")
      .record(kNarrowHeader, 1, "95/06/01", "12:00:00", "FLT0001", "TOOLS.LZH the tools", long_text)
      .record(kMailHeader, 2, "95/06/02", "12:00:00", "FLT0002", "a mail", {"mail text"})
      .record(kNarrowHeader, 3, "95/06/03", "12:00:00", "FLT0003", "third", {"text"})
      .bytes();
}

// A complete new-topic script and a download request, as files of earlier runs hold them.
const std::string kScript = dos_lines(
    {";PROGRAM", "W", "[    ]", "", "", "", std::string(60, ' ') + "earlier", "^", "Y", ";"});
const std::string kRequests =
    dos_lines({"DL\tPROGRAM     1,TOOLS.LZH", "DL\tPROGRAM     3,third.lzh"});

// One run of the program on the fault log, with the recording editor and decoder on its PATH.
class FaultRun {
 public:
  FaultRun() {
    programs.add("scribe");
    programs.add("ish");
    dir.write("FAULT.LOG", fault_log());
  }

  // Starts the run with the configuration lines after the editor's and waits for the title
  // list. as_another_user: as root, the program runs as nobody, whom permissions bind.
  ::testing::AssertionResult start(const std::vector<std::string>& config,
                                   bool as_another_user = false) {
    std::vector<std::string> lines = {"EDITOR scribe", "L_OPT. +", "HANDLE TESTER"};
    lines.insert(lines.end(), config.begin(), config.end());
    dir.write_config(lines);
    SessionOptions options = options_for(dir, {"fault.log"});
    options.environment = {programs.path_entry()};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    if (as_another_user && ::geteuid() == 0) {
      // Sticky, as a shared directory must be for the run's own directory of work files.
      fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
      options.program = "/usr/bin/setpriv";
      options.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", dir.program(),
                           "fault.log"};
    }
    session = std::make_unique<TerminalSession>(options);
    if (!session->pump_until(shows_title_list)) {
      return ::testing::AssertionFailure() << "no title list\n" << shown(session->screen());
    }
    return ::testing::AssertionSuccess();
  }

  std::size_t editor_runs() const {
    return programs.runs("scribe", session->process().pid()).size();
  }
  std::string read(std::string_view name) const { return testing::read_file(dir.file(name)); }

  RunDirectory dir;
  RecordingPrograms programs{dir.path()};
  std::unique_ptr<TerminalSession> session;
  // Entries for the program's environment besides PATH (the fault library and its rules).
  std::vector<std::string> environment;
};

// The file-size limit of the running program, as `ulimit -f` would have set it.
void limit_file_size(pid_t pid, rlim_t bytes) {
  const rlimit limit{bytes, bytes};
  ASSERT_EQ(::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr), 0) << strerror(errno);
}

void type_name(TerminalSession& session, std::string_view name) {
  for (char c : name)
    session.type(static_cast<char32_t>(c));
}

// A request file that cannot take the text: the run ends with the file message, no editor
// is started on it, and the file is byte for byte what it was.
struct Unwritable {
  const char* name;
  const char* file;  // the request file, or the directory that cannot take it
  std::function<void(FaultRun&)> prepare;
  std::vector<std::string> config;
  bool as_another_user;
  std::function<void(FaultRun&)> keys;
  const char* detail_end;  // what the line below the message ends with
};

std::ostream& operator<<(std::ostream& out, const Unwritable& c) {
  return out << c.name;
}

void link_to_dev_full(FaultRun& run, const char* name) {
  fs::create_symlink("/dev/full", run.dir.file(name));
}

void read_only_directory(FaultRun& run) {
  fs::create_directory(run.dir.file("ro"));
  fs::permissions(run.dir.file("ro"), fs::perms::owner_read | fs::perms::owner_exec |
                                          fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
}

const Unwritable kUnwritable[] = {
    {"script_file_is_dev_full",
     "FAULT.UP",
     [](FaultRun& r) { link_to_dev_full(r, "FAULT.UP"); },
     {},
     false,
     [](FaultRun& r) { r.session->type(U'E'); },
     " ./FAULT.UP: No space left on device"},
    {"response_to_dev_full",
     "FAULT.UP",
     [](FaultRun& r) { link_to_dev_full(r, "FAULT.UP"); },
     {},
     false,
     [](FaultRun& r) { r.session->type(U'R'); },
     " ./FAULT.UP: No space left on device"},
    {"request_list_is_dev_full",
     "FAULT.EX",
     [](FaultRun& r) { link_to_dev_full(r, "FAULT.EX"); },
     {},
     false,
     [](FaultRun& r) { r.session->type(U'D'); },
     " ./FAULT.EX: No space left on device"},
    {"bmail_to_dev_full",
     "FAULT.EX",
     [](FaultRun& r) { link_to_dev_full(r, "FAULT.EX"); },
     {},
     false,
     [](FaultRun& r) {
       r.session->type(U'B');
       type_name(*r.session, "PHOTO.JPG");
       r.session->press(Key::Enter);
     },
     " ./FAULT.EX: No space left on device"},
    {"read_only_up_dir",
     "ro",
     read_only_directory,
     {"UP_DIR ro/"},
     true,
     [](FaultRun& r) { r.session->type(U'M'); },
     " ro/FAULT.UP: Permission denied"},
    {"read_only_ex_dir",
     "ro",
     read_only_directory,
     {"EX_DIR ro/"},
     true,
     [](FaultRun& r) { r.session->type(U'D'); },
     " ro/FAULT.EX: Permission denied"},
    {"script_over_the_file_size_limit",
     "FAULT.UP",
     [](FaultRun& r) { r.dir.write("FAULT.UP", kScript + "\x1a"); },
     {},
     false,
     [](FaultRun& r) {
       limit_file_size(r.session->process().pid(), kScript.size() + 40);
       r.session->type(U'E');
     },
     " ./FAULT.UP: File too large"},
    {"request_over_the_file_size_limit",
     "FAULT.EX",
     [](FaultRun& r) { r.dir.write("FAULT.EX", kRequests + "\x1a"); },
     {},
     false,
     [](FaultRun& r) {
       limit_file_size(r.session->process().pid(), kRequests.size() + 10);
       r.session->press(Emulator::Key::Down);  // a record the list has no request of yet
       r.session->type(U'D');
     },
     " ./FAULT.EX: File too large"},
    {"quote_over_the_file_size_limit",
     "FAULT.UP",
     [](FaultRun& r) { r.dir.write("FAULT.UP", kScript); },
     {},
     false,
     [](FaultRun& r) {
       limit_file_size(r.session->process().pid(), 2000);
       r.session->type(U'R');
     },
     "/@TAVRIN@.TMP: File too large"},
};

// What the file or directory holds: the bytes of a file, the names of a directory, where a
// symbolic link points.
std::string state_of(const std::string& path) {
  if (fs::is_symlink(path)) return "link to " + fs::read_symlink(path).string();
  if (fs::is_directory(path)) {
    std::string names;
    for (const std::string& name : directory_entries(path))
      names += name + "\n";
    return "directory:\n" + names;
  }
  return fs::exists(path) ? testing::read_file(path) : "(none)";
}

class UnwritableRequestFile : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableRequestFile, EndsWithTheFileMessageAndLeavesTheFileAsItWas) {
  const Unwritable& c = GetParam();
  FaultRun run;
  c.prepare(run);
  const std::string before = state_of(run.dir.file(c.file));
  ASSERT_TRUE(run.start(c.config, c.as_another_user));
  c.keys(run);
  EXPECT_TRUE(ended_with_fatal(*run.session, run.dir, texts::kFileNotOpened, c.detail_end));
  EXPECT_EQ(run.editor_runs(), 0u) << "the editor was started on a file not written";
  EXPECT_EQ(state_of(run.dir.file(c.file)), before);
}

INSTANTIATE_TEST_SUITE_P(Files, UnwritableRequestFile, ::testing::ValuesIn(kUnwritable),
                         [](const ::testing::TestParamInfo<Unwritable>& param_info) {
                           return std::string(param_info.param.name);
                         });

// A stop signal on each screen that waits for a key: the run ends at once, with status 128 + N, and
// the request files hold exactly the whole requests made before.
enum class Screen { title_list, viewer, file_name_prompt };

struct SignalCase {
  const char* name;
  Screen screen;
  int signal_number;
};

std::ostream& operator<<(std::ostream& out, const SignalCase& c) {
  return out << c.name;
}

class StopSignalOnAScreen : public ::testing::TestWithParam<SignalCase> {};

TEST_P(StopSignalOnAScreen, EndsTheRunWithTheRequestFilesWhole) {
  const SignalCase& c = GetParam();
  FaultRun run;
  ASSERT_TRUE(run.start({}));
  TerminalSession& session = *run.session;
  ASSERT_TRUE(key_through_child(
      session, U'E', [&] { return run.editor_runs() == 1; }, shows_title_list));
  ASSERT_TRUE(key_with_notice(session));
  const std::string scripts = run.read("FAULT.UP");
  const std::string requests = run.read("FAULT.EX");
  EXPECT_EQ(requests, "DL\tPROGRAM     1,TOOLS.LZH\r\n");
  EXPECT_EQ(std::count(scripts.begin(), scripts.end(), '\n'), 10) << scripts;

  switch (c.screen) {
    case Screen::title_list:
      break;
    case Screen::viewer:
      ASSERT_TRUE(press_for(session, Key::Enter, shows_viewer)) << shown(session.screen());
      break;
    case Screen::file_name_prompt:
      session.type(U'B');
      type_name(session, "HALF");
      ASSERT_TRUE(session.pump_until([](const Emulator& s) {
        return static_cast<bool>(text_at(s, 12, 13, ">HALF "));
      })) << shown(session.screen());
      break;
  }
  session.process().send_signal(c.signal_number);
  EXPECT_TRUE(ended_with_terminal_back(session, run.dir, "", 128 + c.signal_number));
  EXPECT_EQ(run.read("FAULT.UP"), scripts);
  EXPECT_EQ(run.read("FAULT.EX"), requests) << "a request of the prompt cut short";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, StopSignalOnAScreen,
    ::testing::Values(SignalCase{"title_list_TERM", Screen::title_list, SIGTERM},
                      SignalCase{"title_list_HUP", Screen::title_list, SIGHUP},
                      SignalCase{"title_list_INT", Screen::title_list, SIGINT},
                      SignalCase{"viewer_TERM", Screen::viewer, SIGTERM},
                      SignalCase{"viewer_HUP", Screen::viewer, SIGHUP},
                      SignalCase{"viewer_INT", Screen::viewer, SIGINT},
                      SignalCase{"prompt_TERM", Screen::file_name_prompt, SIGTERM},
                      SignalCase{"prompt_HUP", Screen::file_name_prompt, SIGHUP},
                      SignalCase{"prompt_INT", Screen::file_name_prompt, SIGINT}),
    [](const ::testing::TestParamInfo<SignalCase>& param_info) {
      return std::string(param_info.param.name);
    });

// A pseudo-terminal whose slave was never unlocked: its name exists, and every open of it
// fails with EIO, as a failing disk's files do.
class LockedPty {
 public:
  LockedPty() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
  ~LockedPty() {
    if (master_ >= 0) ::close(master_);
  }
  std::string slave() const {
    const char* name = master_ >= 0 ? ::ptsname(master_) : nullptr;
    return name != nullptr ? name : "";
  }

 private:
  int master_;
};

// The program's own memory from address 0: a regular file whose every read fails with EIO.
constexpr const char* kFailingReads = "/proc/self/mem";

struct IoFault {
  const char* name;
  const char* file;                     // what is linked to the failing file, or nothing
  bool failing_open;                    // the locked pseudo-terminal; else kFailingReads
  std::string message;                  // the fatal message
  std::function<void(FaultRun&)> keys;  // after the title list; none when the start fails
  std::vector<std::string> config = {};
  const char* detail_end = ": Input/output error";  // the end of the line below the message
};

std::ostream& operator<<(std::ostream& out, const IoFault& c) {
  return out << c.name;
}

void remove_work_directory(FaultRun& run) {
  for (const std::string& name : directory_entries(run.dir.path())) {
    if (name.starts_with("tavrin-")) fs::remove_all(run.dir.file(name));
  }
}

const IoFault kIoFaults[] = {
    {"log_open_fails",
     "FAULT.LOG",
     true,
     texts::log_not_opened("FAULT.LOG"),
     {},
     {},
     "./fault.log: Input/output error"},
    {"log_read_fails",
     "FAULT.LOG",
     false,
     texts::log_not_opened("FAULT.LOG"),
     {},
     {},
     "./fault.log: Input/output error"},
    {"id_file_open_fails",
     "FAULT.ID",
     true,
     std::string(texts::kFileNotOpened),
     {},
     {},
     " ./FAULT.ID: Input/output error"},
    {"id_file_read_fails",
     "FAULT.ID",
     false,
     std::string(texts::kFileNotOpened),
     {},
     {},
     " ./FAULT.ID: Input/output error"},
    {"script_file_open_fails",
     "FAULT.UP",
     true,
     std::string(texts::kFileNotOpened),
     [](FaultRun& r) { r.session->type(U'E'); },
     {},
     " ./FAULT.UP: Input/output error"},
    {"script_file_read_fails", "FAULT.UP", false, std::string(texts::kFileNotOpened),
     [](FaultRun& r) { r.session->type(U'M'); }},
    {"request_list_open_fails", "FAULT.EX", true, std::string(texts::kFileNotOpened),
     [](FaultRun& r) { r.session->type(U'D'); }},
    {"request_list_read_fails", "FAULT.EX", false, std::string(texts::kFileNotOpened),
     [](FaultRun& r) { r.session->type(U'D'); }},
    {"up_dir_removed",
     nullptr,
     false,
     std::string(texts::kFileNotOpened),
     [](FaultRun& r) {
       fs::remove_all(r.dir.file("sub"));
       r.session->type(U'E');
     },
     {"UP_DIR sub/"},
     " sub/FAULT.UP: No such file or directory"},
    {"work_directory_removed_before_r",
     nullptr,
     false,
     std::string(texts::kFileNotOpened),
     [](FaultRun& r) {
       remove_work_directory(r);
       r.session->type(U'R');
     },
     {},
     "/@TAVRIN@.TMP: No such file or directory"},
    {"work_directory_removed_before_i",
     nullptr,
     false,
     std::string(texts::kFileNotOpened),
     [](FaultRun& r) {
       remove_work_directory(r);
       r.session->type(U'I');
     },
     {},
     "/@TAVRIN@.TMP: No such file or directory"},
};

class FailingFile : public ::testing::TestWithParam<IoFault> {};

TEST_P(FailingFile, EndsWithAClearMessageAndNoRequestClaimedWritten) {
  const IoFault& c = GetParam();
  FaultRun run;
  LockedPty pty;
  fs::create_directory(run.dir.file("sub"));
  if (c.file != nullptr) {
    const std::string target = c.failing_open ? pty.slave() : kFailingReads;
    ASSERT_FALSE(target.empty());
    fs::remove(run.dir.file(c.file));
    fs::create_symlink(target, run.dir.file(c.file));
    if (c.failing_open) {
      const int fd = ::open(target.c_str(), O_RDONLY | O_NOCTTY);
      ASSERT_LT(fd, 0) << "the pseudo-terminal opens";
      ASSERT_EQ(errno, EIO);
    }
  }
  if (!c.keys) {
    std::vector<std::string> lines = {"EDITOR scribe"};
    lines.insert(lines.end(), c.config.begin(), c.config.end());
    run.dir.write_config(lines);
    SessionOptions options = options_for(run.dir, {"fault.log"});
    options.environment = {run.programs.path_entry()};
    run.session = std::make_unique<TerminalSession>(options);
  } else {
    ASSERT_TRUE(run.start(c.config));
    c.keys(run);
  }
  EXPECT_TRUE(ended_with_fatal(*run.session, run.dir, c.message, c.detail_end));
  EXPECT_EQ(run.editor_runs(), 0u) << "the editor was started";
  EXPECT_EQ(run.programs.runs("ish", run.session->process().pid()).size(), 0u);
  if (c.file != nullptr) {
    EXPECT_TRUE(fs::is_symlink(run.dir.file(c.file)));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, FailingFile, ::testing::ValuesIn(kIoFaults),
                         [](const ::testing::TestParamInfo<IoFault>& param_info) {
                           return std::string(param_info.param.name);
                         });

// Calls that fail where the system would fail them only on a full or failing disk, by the
// fault library: a failed append, and a failed taking back of it, leave the file as it was or
// say what it holds; a file the run made and could not fill is gone; the SIG list file and its
// copy end the run when not written whole; without its directory of work files the run does
// not start, and a file planted under a work file's fixed name is never written.
struct CallFault {
  const char* name;
  std::string rules;                       // the fault library's
  std::function<void(FaultRun&)> prepare;  // files before the start
  std::function<void(FaultRun&)> keys;     // after the title list; none: the start fails
  const char* file;                        // what to look at afterwards
  std::string holds;                       // what it holds then; "(none)": no file
  std::string detail_end;                  // what the line below the message ends with
};

std::ostream& operator<<(std::ostream& out, const CallFault& c) {
  return out << c.name;
}

// The new-topic script E appends, as far as its bytes go before the time stamp.
const std::string kTopicHead = dos_lines({";PROGRAM", "W", "[    ]", "", "", ""});

const CallFault kCallFaults[] = {
    {"append_cut_short_and_not_taken_back",
     "write:FAULT.UP:ENOSPC:10;pwrite:FAULT.UP:ENOSPC:0;ftruncate:FAULT.UP:EIO",
     [](FaultRun& r) { r.dir.write("FAULT.UP", kScript); },
     [](FaultRun& r) { r.session->type(U'E'); }, "FAULT.UP", kScript + kTopicHead.substr(0, 10),
     "/FAULT.UP: No space left on device; 10 bytes of the text were left at its end"},
    // The script's first byte goes onto the Ctrl-Z, the data then fails to reach the disk,
    // and the Ctrl-Z cannot be written back.
    {"ctrl_z_not_put_back", "fdatasync:FAULT.UP:EIO;pwrite:FAULT.UP:ENOSPC:1",
     [](FaultRun& r) { r.dir.write("FAULT.UP", kScript + "\x1a"); },
     [](FaultRun& r) { r.session->type(U'E'); }, "FAULT.UP", kScript,
     "/FAULT.UP: Input/output error; it is as it was but for the Ctrl-Z that ended it, "
     "which is gone"},
    {"data_not_synced_taken_back", "fdatasync:FAULT.UP:EIO",
     [](FaultRun& r) { r.dir.write("FAULT.UP", kScript); },
     [](FaultRun& r) { r.session->type(U'E'); }, "FAULT.UP", kScript,
     "/FAULT.UP: Input/output error"},
    {"new_list_on_a_full_disk", "write:FAULT.EX:ENOSPC", [](FaultRun&) {},
     [](FaultRun& r) { r.session->type(U'D'); }, "FAULT.EX", "(none)",
     "/FAULT.EX: No space left on device"},
    {"sig_list_cut_short",
     "write:@TAVRIN@.SIG:ENOSPC:5",
     [](FaultRun&) {},
     {},
     "FAULT.UP",
     "(none)",
     "/@TAVRIN@.SIG: No space left on device"},
    {"sig_list_copy_not_written", "write:FAULT0000.dmy:ENOSPC",
     [](FaultRun& r) { r.dir.write("FAULT0000.dmy", "an older copy\r\n"); },
     [](FaultRun& r) {
       ASSERT_TRUE(press_for(*r.session, Key::Tab, shows_sig_list)) << shown(r.session->screen());
       r.session->type(U'/');
     },
     "FAULT0000.dmy", "an older copy\r\n", "/FAULT0000.dmy: No space left on device"},
    // The user's own link to the copy: the file it leads to is replaced whole or not at all.
    {"sig_list_copy_through_a_link_on_a_full_disk", "write:kept.dmy:ENOSPC:4",
     [](FaultRun& r) {
       r.dir.write("kept.dmy", "an older copy\r\n");
       fs::create_symlink("kept.dmy", r.dir.file("FAULT0000.dmy"));
     },
     [](FaultRun& r) {
       ASSERT_TRUE(press_for(*r.session, Key::Tab, shows_sig_list)) << shown(r.session->screen());
       r.session->type(U'/');
     },
     "kept.dmy", "an older copy\r\n", "/FAULT0000.dmy: No space left on device"},
    {"no_directory_of_work_files",
     "mkdirat:tavrin-:ENOSPC",
     [](FaultRun& r) { r.dir.write("@TAVRIN@.TMP", ""); },
     {},
     "@TAVRIN@.TMP",
     "",
     ": No space left on device"},
};

class FailingCall : public ::testing::TestWithParam<CallFault> {};

TEST_P(FailingCall, LeavesTheFileAsItWasOrSaysWhatItHolds) {
  const CallFault& c = GetParam();
  if (!fault_shim_built()) GTEST_SKIP() << "no fault library in the sanitizer build";
  FaultRun run;
  c.prepare(run);
  run.environment = with_faults(c.rules);
  if (c.keys) {
    ASSERT_TRUE(run.start({}));
    c.keys(run);
  } else {
    run.dir.write_config({"EDITOR scribe", "HANDLE TESTER"});
    SessionOptions options = options_for(run.dir, {"fault.log"});
    options.environment = {run.programs.path_entry()};
    options.environment.insert(options.environment.end(), run.environment.begin(),
                               run.environment.end());
    run.session = std::make_unique<TerminalSession>(options);
  }
  EXPECT_TRUE(ended_with_fatal(*run.session, run.dir, texts::kFileNotOpened, c.detail_end));
  EXPECT_EQ(state_of(run.dir.file(c.file)), c.holds);
  EXPECT_EQ(run.editor_runs(), 0u) << "the editor was started on a file not written";
}

INSTANTIATE_TEST_SUITE_P(Calls, FailingCall, ::testing::ValuesIn(kCallFaults),
                         [](const ::testing::TestParamInfo<CallFault>& param_info) {
                           return std::string(param_info.param.name);
                         });

// The file is replaced under its name while the script goes into it (an editor saving by
// rename, say): the script goes into the file that the name leads to, and the editor is told
// its line there.
TEST(FailingCall, AFileReplacedWhileTheTextGoesInGetsItAgain) {
  if (!fault_shim_built()) GTEST_SKIP() << "no fault library in the sanitizer build";
  FaultRun run;
  run.dir.write("FAULT.UP", kScript);
  run.dir.write("NEW.UP", "saved\r\nby the editor\r\n");  // two lines
  run.environment = with_faults("write:FAULT.UP:swap:" + run.dir.file("NEW.UP"));
  ASSERT_TRUE(run.start({}));
  ASSERT_TRUE(key_through_child(
      *run.session, U'E', [&] { return run.editor_runs() == 1; }, shows_title_list));
  const std::string text = run.read("FAULT.UP");
  const std::string saved = "saved\r\nby the editor\r\n";
  EXPECT_EQ(text.substr(0, saved.size()), saved);
  EXPECT_EQ(text.substr(saved.size(), kTopicHead.size()), kTopicHead);
  const std::vector<std::string> editor =
      run.programs.runs("scribe", run.session->process().pid())[0];
  ASSERT_GE(editor.size(), 2u);
  EXPECT_EQ(editor[0], "+5") << "two lines before the script, the editor on its third";
  EXPECT_TRUE(leaves_with_bye(*run.session, run.dir));
}

// A log that another program cuts shorter while the run reads it through a window mapped onto
// it (the fault library cuts it just after the first window is made): the pages past its new
// end fault, and the run ends with the log's message and what happened, not with a crash.
TEST(FailingCall, ALogCutShorterWhileItIsReadEndsTheRunWithItsMessage) {
  if (!fault_shim_built()) GTEST_SKIP() << "no fault library in the sanitizer build";
  FaultRun run;
  std::string log = fault_log();
  while (log.size() < 512 * 1024)
    log += "a line of host output after the records, long enough to fill the log\r\n";
  run.dir.write("FAULT.LOG", log);
  run.dir.write_config({"EDITOR scribe"});
  SessionOptions options = options_for(run.dir, {"fault.log"});
  options.environment = with_faults("mmap:FAULT.LOG:cut:1000");
  run.session = std::make_unique<TerminalSession>(options);
  EXPECT_TRUE(ended_with_fatal(*run.session, run.dir, texts::log_not_opened("FAULT.LOG"),
                               "./fault.log: cut shorter by another program while it was read"));
}

// One of several logs cut shorter while its thread reads it (the fault library cuts it after
// its first read): the run ends with that log's message, as one log's does, and status 1; the
// list of the other logs' records is never shown as if the cut log had ended there.
TEST(FailingCall, OneOfSeveralLogsCutWhileItIsReadEndsTheRunWithItsMessage) {
  if (!fault_shim_built()) GTEST_SKIP() << "no fault library in the sanitizer build";
  for (const char* cut : {"NET0302.LOG", "NET0303.LOG"}) {
    SCOPED_TRACE(cut);
    RunDirectory dir;
    std::string log = fault_log();
    while (log.size() < 200 * 1024)
      log += "a line of host output after the records, long enough to fill the log\r\n";
    for (const char* name : {"NET0301.LOG", "NET0302.LOG", "NET0303.LOG"})
      dir.write(name, log);
    SessionOptions options = options_for(dir, {"NET0301.LOG", "NET0302.LOG", "NET0303.LOG"});
    options.environment = with_faults(std::string("read:") + cut + ":cut:1000");
    TerminalSession session(options);
    EXPECT_TRUE(ended_with_fatal(
        session, dir, texts::log_not_opened(cut),
        "/" + std::string(cut) + ": cut shorter by another program while it was read"));
  }
}

// A terminal that takes no more bytes for a moment (a child left it non-blocking): every
// third write finds it full, and no frame loses a byte.
TEST(FailingCall, ATerminalThatIsFullForAMomentGetsEveryFrameWhole) {
  if (!fault_shim_built()) GTEST_SKIP() << "no fault library in the sanitizer build";
  FaultRun run;
  run.environment = with_faults("write:/dev/pts:EAGAIN:3");
  ASSERT_TRUE(run.start({}));
  TerminalSession& session = *run.session;
  ASSERT_TRUE(press_for(session, Key::Down, [](const Emulator& s) { return bar_row(s) == 2; }));
  ASSERT_TRUE(press_for(session, Key::Down, [](const Emulator& s) { return bar_row(s) == 3; }));
  ASSERT_TRUE(press_for(session, Key::Enter, shows_viewer)) << shown(session.screen());
  EXPECT_TRUE(text_at(session.screen(), 2, 0, "text")) << shown(session.screen());
  ASSERT_TRUE(press_for(session, Key::Escape, shows_title_list)) << shown(session.screen());
  ASSERT_TRUE(key_through_child(
      session, U'E', [&] { return run.editor_runs() == 1; }, shows_title_list));
  EXPECT_EQ(bar_row(session.screen()), 3) << shown(session.screen());
  EXPECT_TRUE(leaves_with_bye(session, run.dir));
}

}  // namespace
}  // namespace tavrin::e2e
