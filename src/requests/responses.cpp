#include "requests/responses.hpp"

#include "requests/editor_run.hpp"
#include "requests/quote_file.hpp"
#include "requests/request_files.hpp"
#include "requests/upload_scripts.hpp"

namespace tavrin {

namespace {

struct AppendedScript {
  std::string file;  // the name it was appended under
  int editor_line;
};

// The line count is taken under the file's lock, so that it names the script's own first
// line even while another run appends to the same file.
AppendedScript append_script(const WriterSetup& setup, const ScriptHead& head) {
  AppendFile scripts = open_request_file(setup.paths.upload_scripts);
  const int first_line = scripts.line_count() + 1;
  scripts.write(head.text);
  scripts.write(script_tail(setup.clock(), setup.config.handle));
  close_request_file(scripts);
  return {scripts.path(), first_line + head.editor_offset};
}

}  // namespace

ChildRun compose_response(const WriterSetup& setup, DosTextReader& log,
                          const ArticleRecord& record) {
  write_quote_file(log, record, setup.paths.quote_file);
  const AppendedScript script = append_script(setup, reply_script(record));
  return run_editor(
      setup,
      reply_editor_files(setup.config.l_opt, setup.config.res_open, script.file, script.editor_line,
                         setup.paths.quote_file, setup.log_path, record.line_no),
      Appended::script);
}

ChildRun compose_message(const WriterSetup& setup, std::string_view name,
                         std::string_view recipient, std::int64_t log_line) {
  const AppendedScript script = append_script(setup, message_script(name, recipient));
  return run_editor(setup,
                    message_editor_files(setup.config.l_opt, setup.log_path, log_line, script.file,
                                         script.editor_line),
                    Appended::script);
}

}  // namespace tavrin
