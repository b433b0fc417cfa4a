#include "requests/responses.hpp"

#include "requests/editor_run.hpp"
#include "requests/quote_file.hpp"
#include "requests/request_files.hpp"
#include "requests/upload_scripts.hpp"

namespace tavrin {

namespace {

// The line that the editor is put on: the line count is taken under the lock from the bytes
// before the script, so that it names the script's own first line whatever else was appended.
std::int64_t append_script(RunContext& context, const RequestLock& lock, const ScriptHead& head) {
  const std::int64_t first_line =
      append_request(lock, head.text + script_tail(context.clock(), context.config.handle));
  return first_line + head.editor_offset;
}

}  // namespace

// The lock of the upload script file is held from the append until the editor has ended, so
// that no other run appends to the file while the editor has it and could save over it. ESC
// while another run's editor has it gives up: nothing is written, and there is no notice.
std::string compose_response(RunContext& context, int index) {
  const ArticleRecord& record = context.index[index];
  const std::optional<RequestLock> lock = hold_request_file(context, context.paths.upload_scripts);
  if (!lock) return {};
  write_quote_file(context.log, record, context.work_files);
  // Checked before the script goes in: a run that ends here has appended nothing.
  const std::string& quote = quote_file_for_child(context.work_files, context.paths.quote_file);
  const std::int64_t editor_line = append_script(context, *lock, reply_script(record));
  return run_editor(
      context,
      reply_editor_files(context.config.l_opt, context.config.res_open, lock->file_path(),
                         editor_line, quote, context.log_path, record.line_no),
      Appended::script);
}

std::string compose_message(RunContext& context, std::string_view name, std::string_view recipient,
                            std::int64_t log_line) {
  const std::optional<RequestLock> lock = hold_request_file(context, context.paths.upload_scripts);
  if (!lock) return {};
  const std::int64_t editor_line = append_script(context, *lock, message_script(name, recipient));
  return run_editor(context,
                    message_editor_files(context.config.l_opt, context.log_path, log_line,
                                         lock->file_path(), editor_line),
                    Appended::script);
}

}  // namespace tavrin
