#include "requests/responses.hpp"

#include "requests/editor_run.hpp"
#include "requests/quote_file.hpp"
#include "requests/request_files.hpp"
#include "requests/upload_scripts.hpp"

namespace tavrin {

namespace {

// The line that the editor is put on: the line count is taken under the lock from the bytes
// before the script, so that it names the script's own first line whatever else was appended.
std::int64_t append_script(const WriterSetup& setup, const RequestLock& lock,
                           const ScriptHead& head, AppendedBytes& appended) {
  const std::int64_t first_line =
      append_request(lock, head.text + script_tail(setup.clock(), setup.config.handle), &appended);
  return first_line + head.editor_offset;
}

}  // namespace

// The lock of the upload script file is held from the append until the editor has ended, so
// that no other run appends to the file while the editor has it and could save over it.
std::optional<ChildRun> compose_response(const WriterSetup& setup, DosTextReader& log,
                                         const ArticleRecord& record) {
  const std::optional<RequestLock> lock = hold_request_file(setup, setup.paths.upload_scripts);
  if (!lock) return std::nullopt;
  write_quote_file(log, record, setup.work_files);
  // Checked before the script goes in: a run that ends here has appended nothing.
  const std::string& quote = quote_file_for_child(setup.work_files, setup.paths.quote_file);
  AppendedBytes appended;
  const std::int64_t editor_line = append_script(setup, *lock, reply_script(record), appended);
  ChildRun run =
      run_editor(setup,
                 reply_editor_files(setup.config.l_opt, setup.config.res_open, lock->file_path(),
                                    editor_line, quote, setup.log_path, record.line_no),
                 Appended::script);
  note_unchanged(run, *lock, setup.paths.upload_scripts, appended);
  return run;
}

std::optional<ChildRun> compose_message(const WriterSetup& setup, std::string_view name,
                                        std::string_view recipient, std::int64_t log_line) {
  const std::optional<RequestLock> lock = hold_request_file(setup, setup.paths.upload_scripts);
  if (!lock) return std::nullopt;
  AppendedBytes appended;
  const std::int64_t editor_line =
      append_script(setup, *lock, message_script(name, recipient), appended);
  ChildRun run = run_editor(setup,
                            message_editor_files(setup.config.l_opt, setup.log_path, log_line,
                                                 lock->file_path(), editor_line),
                            Appended::script);
  note_unchanged(run, *lock, setup.paths.upload_scripts, appended);
  return run;
}

}  // namespace tavrin
