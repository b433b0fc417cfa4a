#include "request_fixture.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "index/log_parser.hpp"

namespace tavrin::testing {

std::string worked_example_log() {
  return dos_lines({
      "\";PROGRAM\"",
      "-NUM-  -R.DATE- -R.TIME- -SENDER-  -TEXT-",
      "  122  95/03/13 10:00:00 DEF5678  *passed over",
      "  123  95/03/14 21:05:33 ABC1234   Hello world",
      "First line of the article.",
      "-NUM-  -R.DATE- -R.TIME- -SENDER-  -MAIL-",
      "   45  95/03/15 08:10:00 XYZ9876   Meeting",
      "Text of the mail.",
      "-NUM-  -R.DATE- -R.TIME- -SENDER-          -TEXT-",
      "  124  95/03/16 12:00:00 ABC1234   (extra) Second topic",
      "Text.",
  });
}

std::string dos_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines)
    out += line + "\r\n";
  return out;
}

RequestFixture::RequestFixture(const std::string& log_bytes) {
  write_file(log_path(), log_bytes);
  write_file(dir.file("BBS.ID"), "ABC1234 TARO\r\n");
  // Records each run's arguments, then copies every argument that names a file.
  const std::string editor = dir.file("editor");
  write_file(editor,
             "#!/bin/sh\n"
             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                 dir.file("editor-args") +
                 "'\n"
                 "echo '--' >> '" +
                 dir.file("editor-args") +
                 "'\n"
                 "for a in \"$@\"; do [ -f \"$a\" ] && cp \"$a\" \"$a.seen\"; done\n"
                 "exit 0\n");
  std::filesystem::permissions(editor, std::filesystem::perms::owner_all);

  config.editor = editor;
  config.up_dir = dir.prefix();
  config.ex_dir = dir.prefix();
  config.id_dir = dir.prefix();
  config.tmp_path = quote_file();
  config.sig_list_path = dir.file("@TAVRIN@.SIG");
  names = make_derived_names("BBS0315.LOG", dir.prefix(), dir.file("tavrin"));
  paths = make_run_paths(config, names);

  log = DosTextReader::open(log_path());
  if (!log) throw std::runtime_error("log not opened");
  parse_capture_log(*log, ParseSettings{paths.sig_list, paths.id_file, true}, *index);
}

RunContext& RequestFixture::context() {
  if (!context_) {
    paths = make_run_paths(config, names);
    context_.reset(new RunContext{screen, console, config, names, paths, *index, *log, *lines,
                                  log_path(), [] { return kFriday; }});
    context_->editor = EditorChoice{config.editor, "EDITOR"};
  }
  return *context_;
}

void RequestFixture::name_editor(const std::string& name) {
  std::filesystem::create_symlink(dir.file("editor"), dir.file(name));
  config.editor = dir.file(name);
}

std::vector<std::vector<std::string>> RequestFixture::editor_runs() const {
  std::vector<std::vector<std::string>> runs;
  if (!file_exists(dir.file("editor-args"))) return runs;
  const std::string text = read_file(dir.file("editor-args"));
  std::vector<std::string> run;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line == "--") {
      runs.push_back(run);
      run.clear();
    } else {
      run.push_back(line);
    }
  }
  return runs;
}

std::string RequestFixture::seen_by_editor(const std::string& path) const {
  return file_exists(path + ".seen") ? read_file(path + ".seen") : "(not given to the editor)";
}

int with_file_size_limit(std::size_t limit, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tavrin::testing
