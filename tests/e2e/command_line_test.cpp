// Command lines as a shell gives them: for each, the exit status, what goes to standard output
// and what to standard error. The program runs on the terminal with standard error into a
// file, so that the two streams are told apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"
#include "support/test_support.hpp"

namespace tavrin::e2e {
namespace {

namespace fs = std::filesystem;

// Both usage_error and wrong end with this line, so a change of the hint's wording is made here
// alone.
constexpr std::string_view kTryHelp = "Try 'tavrin --help' for more information.\n";

// The table below fills this by position, so a field put in the middle shifts every value after
// it. err is a function because an expected message can hold the run directory's path, which
// exists only once the test runs.
struct LineCase {
  const char* name;
  std::vector<std::string> arguments;
  std::function<void(const RunDirectory&)> prepare;  // the files the line names
  bool as_another_user;  // as root, run as nobody, whom permissions bind
  int status;
  // What each stream must hold; for a run that takes the terminal, standard output holds
  // the screen, and out is a text it must not hold.
  std::function<std::string(const std::string& dir)> err;
  std::string out;
  bool out_is_exact;
  bool shows_title_list;  // the run gets that far, and Esc ends it
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) {
  return out << c.name;
}

std::string usage_error(const std::string&) {
  return std::string(texts::kUsage) + std::string(kTryHelp);
}

// The returned function copies first_line, since the table keeps it long after the argument is
// gone.
std::function<std::string(const std::string&)> wrong(const std::string& first_line) {
  return [first_line](const std::string&) {
    return "tavrin: " + first_line + "\n" + std::string(kTryHelp);
  };
}

// The old coded message names the log in upper case, as the banner shows it; the reason's
// line names it as it was given (a bare file name as ./NAME, as every file's), whatever case
// its file would be found in.
std::function<std::string(const std::string&)> log_fails(const std::string& shown,
                                                         const std::string& given,
                                                         const std::string& reason) {
  return [=](const std::string&) {
    const std::string path = given.find('/') == std::string::npos ? "./" + given : given;
    return "TAVRIN >> " + texts::log_not_opened(shown) + "\n\ntavrin: " + path + ": " + reason +
           "\n";
  };
}

std::string nothing(const std::string&) {
  return "";
}

void no_files(const RunDirectory&) {}

void dash_log(const RunDirectory& dir) {
  dir.copy_fixture("bbs0315.log");
  fs::rename(dir.file("bbs0315.log"), dir.file("-x.log"));
}

const std::string kHelpFirstLine = "Usage: tavrin [OPTION]... LOG...\n";

const LineCase kCases[] = {
    {"none", {}, no_files, false, 2, usage_error, "", true, false},
    {"help", {"--help"}, no_files, false, 0, nothing, kHelpFirstLine, false, false},
    {"version",
     {"--version"},
     no_files,
     false,
     0,
     nothing,
     "tavrin 1.22\nCopyright (c) 2026 The TAVRIN authors\nMIT License",
     false,
     false},
    {"double_dash_alone", {"--"}, no_files, false, 2, usage_error, "", true, false},
    {"double_dash_then_a_log_like_an_option",
     {"--", "-x.log"},
     dash_log,
     false,
     0,
     nothing,
     "",
     false,
     true},
    {"short_option", {"-x"}, no_files, false, 2, wrong("invalid option -- 'x'"), "", true, false},
    {"unknown_option",
     {"--frobnicate"},
     no_files,
     false,
     2,
     wrong("unrecognized option '--frobnicate'"),
     "",
     true,
     false},
    {"missing_file",
     {"nosuch.log"},
     no_files,
     false,
     1,
     log_fails("NOSUCH.LOG", "nosuch.log", "No such file or directory"),
     "LOG-file:",
     false,
     false},
    {"missing_file_in_a_directory",
     {"logs/Nosuch.log"},
     [](const RunDirectory& dir) { fs::create_directory(dir.file("logs")); },
     false,
     1,
     log_fails("logs/NOSUCH.LOG", "logs/Nosuch.log", "No such file or directory"),
     "LOG-file:",
     false,
     false},
    {"absolute_directory",
     {"/etc"},
     no_files,
     false,
     1,
     log_fails("/ETC", "/etc", "Is a directory"),
     "LOG-file:",
     false,
     false},
    {"device",
     {"/dev/zero"},
     no_files,
     false,
     1,
     log_fails("/dev/ZERO", "/dev/zero", "not a regular file, in which the viewer could go back"),
     "LOG-file:",
     false,
     false},
    {"directory",
     {"dir.log"},
     [](const RunDirectory& dir) { fs::create_directory(dir.file("DIR.LOG")); },
     false,
     1,
     log_fails("DIR.LOG", "dir.log", "Is a directory"),
     "LOG-file:",
     false,
     false},
    {"unreadable_file",
     {"locked.log"},
     [](const RunDirectory& dir) {
       dir.copy_fixture("bbs0315.log");
       fs::rename(dir.file("bbs0315.log"), dir.file("LOCKED.LOG"));
       fs::permissions(dir.file("LOCKED.LOG"), fs::perms::none);
     },
     true,
     1,
     log_fails("LOCKED.LOG", "locked.log", "Permission denied"),
     "LOG-file:",
     false,
     false},
    {"second_log_missing",
     {"bbs0315.log", "nosuch.log"},
     [](const RunDirectory& dir) { dir.copy_fixture("bbs0315.log"); },
     false,
     1,
     log_fails("NOSUCH.LOG", "nosuch.log", "No such file or directory"),
     "LOG-file:",
     false,
     false},
    {"export_of_no_known_format",
     {"--export=xml", "bbs0315.log"},
     no_files,
     false,
     2,
     wrong("invalid argument 'xml' for '--export' (valid arguments: 'jsonl', 'text')"),
     "",
     true,
     false},
};

// Standard output as text: control sequences and carriage returns taken out.
std::string plain(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // Steps over the '[' first, because it lies within 0x40 to 0x7E itself and would end the
      // scan at once. The scan stops on the final byte and the outer loop passes it: in ESC [ 2 J
      // a, i goes from 0 to 2, stops at 3, and a is read next.
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E))
        ++i;
    } else if (bytes[i] == '\x1b') {
      ++i;
    } else if (bytes[i] != '\r') {
      out += bytes[i];
    }
  }
  return out;
}

// Keeps the shell from splitting or expanding an argument. The argument must hold no single quote,
// which would end the quoting early.
std::string quoted(const std::string& argument) {
  return "'" + argument + "'";
}

class CommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, EndsWithItsStatusAndItsMessagesOnTheirStreams) {
  const LineCase& c = GetParam();
  RunDirectory dir;
  c.prepare(dir);
  // With exec the program takes the shell's place, so the status or signal that wait_exit sees is
  // the program's own.
  std::string command = "exec ";
  if (c.as_another_user && ::geteuid() == 0) {
    // The run directory is opened to everybody so that user 65534 can still work in it; only the
    // log stays locked. When the tests don't run as root, this step is skipped and the log's
    // permissions bind as they are.
    fs::permissions(dir.path(), fs::perms::all);
    command += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  command += "./tavrin";
  for (const std::string& argument : c.arguments)
    command += " " + quoted(argument);
  command += " 2>err";
  // The arguments are meant for the shell, which replaces the default program on the next line and
  // runs the command through -c.
  SessionOptions options = options_for(dir, {"-c", command});
  options.program = "/bin/sh";
  TerminalSession session(options);
  // Esc is sent only once the list stands; the other rows must end by themselves.
  if (c.shows_title_list) {
    ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
    session.press(Emulator::Key::Escape);
  }
  const ExitStatus status = session.wait_exit();

  EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
  EXPECT_EQ(status.code, c.status);
  // Expected paths are built with symbolic links resolved, so a run directory reached through a
  // link still compares equal.
  const std::string program_dir = fs::canonical(dir.path()).string();
  EXPECT_EQ(testing::read_file(dir.file("err")), c.err(program_dir));
  const std::string out = plain(session.output());
  // out_is_exact is tested first, so status matters only for the inexact rows: with 0, out is how
  // the output must begin; otherwise it is text that must not appear there.
  if (c.out_is_exact) {
    EXPECT_EQ(out, c.out);
  } else if (c.status == 0) {
    EXPECT_TRUE(out.starts_with(c.out)) << out;
  } else {
    EXPECT_EQ(out.find(c.out), std::string::npos) << "the message went to standard output";
  }
  EXPECT_TRUE(modes_equal(session.modes_before(), session.modes_now()));
  EXPECT_FALSE(dir.work_directory_left());
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LineCase>& param_info) {
                           // The name becomes part of the test's name, so GoogleTest needs it
                           // unique and made of letters, digits and underscores.
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace tavrin::e2e
