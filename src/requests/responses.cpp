#include "requests/responses.hpp"

#include "requests/editor_run.hpp"
#include "requests/quote_file.hpp"
#include "requests/request_files.hpp"
#include "requests/upload_scripts.hpp"

namespace tavrin {

namespace {

// The script, its tail (the time stamp) added once the file is held; the editor is put on its
// line, counted under the lock from the bytes before it, so that it names the script's own
// first line whatever else was appended.
Request script_request(const WriterSetup& setup, const ScriptHead& head,
                       std::function<void()> before_append = {}) {
  return {.file = setup.paths.upload_scripts,
          .text = head.text,
          .before_append = [&setup, before_append](std::string& text) {
            if (before_append) before_append();
            text += script_tail(setup.clock(), setup.config.handle);
          }};
}

}  // namespace

// The lock of the upload script file is held from the append until the editor has ended, so
// that no other run appends to the file while the editor has it and could save over it.
std::optional<ChildRun> compose_response(const WriterSetup& setup, DosTextReader& log,
                                         const ArticleRecord& record) {
  const ScriptHead head = reply_script(record);
  const std::string* quote = nullptr;
  Request request = script_request(setup, head, [&] {
    write_quote_file(log, record, setup.work_files);
    // Checked before the script goes in: a run that ends here has appended nothing.
    quote = &quote_file_for_child(setup.work_files, setup.paths.quote_file);
  });
  request.edit = [&](const std::string& scripts, std::int64_t line) {
    return run_editor(
        setup,
        reply_editor_files(setup.config.l_opt, setup.config.res_open, scripts,
                           line + head.editor_offset, *quote, setup.log_path, record.line_no),
        Appended::script);
  };
  return write_request(setup, request);
}

std::optional<ChildRun> compose_message(const WriterSetup& setup, std::string_view name,
                                        std::string_view recipient, std::int64_t log_line) {
  const ScriptHead head = message_script(name, recipient);
  Request request = script_request(setup, head);
  request.edit = [&](const std::string& scripts, std::int64_t line) {
    return run_editor(setup,
                      message_editor_files(setup.config.l_opt, setup.log_path, log_line, scripts,
                                           line + head.editor_offset),
                      Appended::script);
  };
  return write_request(setup, request);
}

}  // namespace tavrin
