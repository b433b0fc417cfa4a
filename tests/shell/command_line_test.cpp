#include "shell/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/program.hpp"

namespace tavrin {
namespace {

using Action = CommandLine::Action;

struct LineCase {
  std::vector<std::string> arguments;
  Action action;
  std::vector<std::string> logs;
  std::string error;
};

TEST(CommandLine, IsReadAsGetoptLongReadsIt) {
  const LineCase cases[] = {
      {{}, Action::usage, {}, ""},
      {{"BBS.LOG"}, Action::run, {"BBS.LOG"}, ""},
      {{"--help"}, Action::help, {}, ""},
      {{"--version"}, Action::version, {}, ""},
      // A unique beginning of a long option names it.
      {{"--vers"}, Action::version, {}, ""},
      // The first of the options decides, wherever the name stands.
      {{"BBS.LOG", "--help"}, Action::help, {}, ""},
      {{"--help", "--frobnicate"}, Action::help, {}, ""},
      {{"--frobnicate", "--help"}, Action::wrong, {}, "unrecognized option '--frobnicate'"},
      {{"--frobnicate=3", "BBS.LOG"}, Action::wrong, {}, "unrecognized option '--frobnicate=3'"},
      {{"-x"}, Action::wrong, {}, "invalid option -- 'x'"},
      {{"-x.log"}, Action::wrong, {}, "invalid option -- 'x'"},
      {{"--help=yes"}, Action::wrong, {}, "option '--help' doesn't allow an argument"},
      // After "--", and as "./", a name that begins with '-' is a log's.
      {{"--", "-x.log"}, Action::run, {"-x.log"}, ""},
      {{"--", "--help"}, Action::run, {"--help"}, ""},
      {{"./-x.log"}, Action::run, {"./-x.log"}, ""},
      {{"-"}, Action::run, {"-"}, ""},
      {{"--"}, Action::usage, {}, ""},
      // Several logs, in the order given.
      {{"A.LOG", "B.LOG", "C.LOG"}, Action::run, {"A.LOG", "B.LOG", "C.LOG"}, ""},
      {{"A.LOG", "--", "-B.LOG"}, Action::run, {"A.LOG", "-B.LOG"}, ""},
      // The export, given either way, wherever it stands.
      {{"--export=jsonl", "A.LOG", "B.LOG"}, Action::exports, {"A.LOG", "B.LOG"}, ""},
      {{"A.LOG", "--export", "text"}, Action::exports, {"A.LOG"}, ""},
      {{"--export=xml", "A.LOG"},
       Action::wrong,
       {},
       "invalid argument 'xml' for '--export' (valid arguments: 'jsonl', 'text')"},
      {{"A.LOG", "--export"}, Action::wrong, {}, "option '--export' requires an argument"},
      {{"--export=jsonl"}, Action::wrong, {}, "option '--export' needs a log to read"},
      {{"--export=jsonl", "--help"}, Action::help, {}, ""},
  };
  for (const LineCase& c : cases) {
    std::string line;
    for (const std::string& a : c.arguments)
      line += " [" + a + "]";
    SCOPED_TRACE(line);
    const CommandLine got = parse_command_line(c.arguments);
    EXPECT_EQ(got.action, c.action);
    EXPECT_EQ(got.log_names, c.logs);
    EXPECT_EQ(got.error, c.error);
  }
}

TEST(CommandLine, TheExportFormatIsTheLastGiven) {
  EXPECT_EQ(parse_command_line({"--export=text", "A.LOG"}).export_format, ExportFormat::text);
  EXPECT_EQ(parse_command_line({"--export=text", "--export=jsonl", "A.LOG"}).export_format,
            ExportFormat::jsonl);
}

TEST(InstalledConfig, StandsInThePrefixOfTheProgramsBin) {
  struct Case {
    const char* executable;
    const char* sysconfdir;
    const char* expected;
  };
  const Case cases[] = {
      {"/usr/bin/tavrin", "etc", "/etc/tavrin.cfg"},
      {"/usr/local/bin/tavrin", "etc", "/usr/local/etc/tavrin.cfg"},
      {"/home/taro/.local/bin/tavrin", "etc", "/home/taro/.local/etc/tavrin.cfg"},
      {"/bin/tavrin", "etc", "/etc/tavrin.cfg"},
      {"/opt/tavrin/bin/tavrin", "etc", "/opt/tavrin/etc/tavrin.cfg"},
      // Given absolute, the configuration directory is where it is.
      {"/home/taro/.local/bin/tavrin", "/etc", "/etc/tavrin.cfg"},
      // Not in a bin: a build tree, a copy in a directory of /tmp, a name without a path.
      {"/home/taro/src/tavrin/build/tavrin", "etc", "/configured/tavrin.cfg"},
      {"/tmp/x/tavrin", "etc", "/configured/tavrin.cfg"},
      {"/tmp/xbin/tavrin", "etc", "/configured/tavrin.cfg"},
      {"tavrin", "etc", "/configured/tavrin.cfg"},
      {"", "etc", "/configured/tavrin.cfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executable);
    EXPECT_EQ(installed_config_path(c.executable, "bin", c.sysconfdir, "/configured/tavrin.cfg"),
              c.expected);
  }
}

}  // namespace
}  // namespace tavrin
