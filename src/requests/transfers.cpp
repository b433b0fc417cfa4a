#include "requests/transfers.hpp"

#include "platform/dos_text.hpp"
#include "requests/editor_run.hpp"
#include "requests/request_files.hpp"
#include "requests/transfer_requests.hpp"

namespace tavrin {

namespace {

// The companion file as it was and as it is: the same when neither is there, or the same file
// of the same length changed last at the same moment.
bool same_state(const std::optional<FileState>& a, const std::optional<FileState>& b) {
  if (!a || !b) return !a && !b;
  return a->identity == b->identity && a->size == b->size && a->modified_ns == b->modified_ns;
}

}  // namespace

// The upload's text is its companion file: only a request left as it was, beside a companion
// file left as it was, is unchanged.
std::optional<ChildRun> request_upload(const WriterSetup& setup, std::string_view sig,
                                       std::string_view typed) {
  const std::string file_path = complete_file_path(typed, setup.config.bin_dir);
  const std::string companion = companion_file(file_path);
  std::optional<FileState> before;
  std::optional<ChildRun> run = write_request(
      setup, {.file = setup.paths.transfer_list,
              .text = upload_request_line(sig, file_path),
              .before_append = [&](std::string&) { before = file_state(companion); },
              .edit =
                  [&](const std::string& list, std::int64_t line) {
                    return run_editor(setup, upload_editor_files(companion, list, line),
                                      Appended::request);
                  }});
  if (run && !same_state(file_state(companion), before)) run->unchanged.reset();
  return run;
}

void request_bmail(const WriterSetup& setup, std::string_view user, std::string_view typed) {
  write_request(
      setup, {.file = setup.paths.transfer_list,
              .text = bmail_request_line(user, complete_file_path(typed, setup.config.bin_dir))});
}

void request_download(const WriterSetup& setup, const ArticleRecord& record) {
  write_request(setup,
                {.file = setup.paths.transfer_list,
                 .text = download_request_line(record.sig, record.num,
                                               download_name(record.title, record.sig, record.num)),
                 .asks_before_repeating = true,
                 .written_notice = true});
}

}  // namespace tavrin
