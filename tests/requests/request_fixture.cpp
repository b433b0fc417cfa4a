#include "request_fixture.hpp"

#include "screens/child_screen.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "index/log_parser.hpp"

namespace tavrin::testing {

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
  config.tmp_path = dir.file("@TAVRIN@.TMP");
  config.sig_list_path = dir.file("@TAVRIN@.SIG");
  names = make_derived_names("BBS0315.LOG", dir.prefix(), dir.file("tavrin"));
  FileFailure failure;
  work = WorkDirectory::create(dir.prefix(), failure);
  if (!work) throw std::runtime_error("no work directory: " + failure.text());
  paths = make_run_paths(config, names);
  place_work_files(paths, work->path());

  log = DosTextReader::open(log_path());
  if (!log) throw std::runtime_error("log not opened");
  // The parser writes the SIG list while it reads the log, so the writer is opened before the
  // parse and closed after it.
  std::optional<DosTextWriter> sig_list = work->create_file("@TAVRIN@.SIG", failure);
  if (!sig_list) throw std::runtime_error("no SIG list: " + failure.text());
  parse_capture_log(*log, ParseSettings{&*sig_list, paths.id_file, true}, *index);
  sig_list->close();
}

RunContext& RequestFixture::context() {
  if (!context_) {
    RunLog run_log = run_log_of(config, names, *log);
    // run_log_of works out its paths anew, so the work files are placed a second time, and the
    // fixture takes over the same paths.
    place_work_files(run_log.paths, work->path());
    paths = run_log.paths;
    logs = RunLogs({run_log});
    // The list gets a copy of the index; later changes to *index do not reach it.
    list = std::make_unique<RecordList>(std::vector<ArticleIndex>{*index});
    context_.reset(new RunContext{screen, console, config, logs, *work, *list, *lines,
                                  [] { return kFriday; }});
    context_->editor = EditorChoice{config.editor, "EDITOR"};
  }
  return *context_;
}

WriterSetup RequestFixture::setup(const RedrawScreen& redraw) {
  RunContext& run = context();
  return writer_setup(run, logs[0], redraw);
}

// A symlink to the same script, so runs are recorded as before. Call it before context(), which
// copies the editor's name.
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
    // One argument a line, "--" closing each run: "+4", a path, "--" gives one run of two
    // arguments.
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

}  // namespace tavrin::testing
