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
AppendedScript append_script(RunContext& context, const ScriptHead& head) {
  AppendFile scripts = open_request_file(context.paths.upload_scripts);
  const int first_line = scripts.line_count() + 1;
  scripts.write(head.text);
  scripts.write(script_tail(context.clock(), context.config.handle));
  close_request_file(scripts);
  return {scripts.path(), first_line + head.editor_offset};
}

}  // namespace

std::string compose_response(RunContext& context, int index) {
  const ArticleRecord& record = context.index[index];
  write_quote_file(context.log, record, context.paths.quote_file);
  const AppendedScript script = append_script(context, reply_script(record));
  return run_editor(context,
                    reply_editor_files(context.config.l_opt, context.config.res_open, script.file,
                                       script.editor_line, context.paths.quote_file,
                                       context.log_path, record.line_no),
                    Appended::script);
}

std::string compose_message(RunContext& context, std::string_view name, std::string_view recipient,
                            std::int64_t log_line) {
  const AppendedScript script = append_script(context, message_script(name, recipient));
  return run_editor(context,
                    message_editor_files(context.config.l_opt, context.log_path, log_line,
                                         script.file, script.editor_line),
                    Appended::script);
}

}  // namespace tavrin
