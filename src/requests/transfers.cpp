#include "requests/transfers.hpp"

#include "platform/dos_text.hpp"
#include "requests/editor_run.hpp"
#include "requests/request_files.hpp"
#include "requests/transfer_requests.hpp"

namespace tavrin {

std::optional<RequestLock> hold_transfer_list(const WriterSetup& setup) {
  return hold_request_file(setup, setup.paths.transfer_list);
}

std::optional<std::int64_t> append_transfer_request(const WriterSetup& setup,
                                                    const std::string& line) {
  const std::optional<RequestLock> list = hold_transfer_list(setup);
  if (!list) return std::nullopt;
  return append_request(*list, line);
}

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
  const std::optional<RequestLock> list = hold_transfer_list(setup);
  if (!list) return std::nullopt;
  const std::string file_path = complete_file_path(typed, setup.config.bin_dir);
  const std::string companion = companion_file(file_path);
  const std::optional<FileState> before = file_state(companion);
  AppendedBytes appended;
  const std::int64_t line = append_request(*list, upload_request_line(sig, file_path), &appended);
  ChildRun run =
      run_editor(setup, upload_editor_files(companion, list->file_path(), line), Appended::request);
  if (same_state(file_state(companion), before)) {
    note_unchanged(run, *list, setup.paths.transfer_list, appended);
  }
  return run;
}

void request_bmail(const WriterSetup& setup, std::string_view user, std::string_view typed) {
  append_transfer_request(
      setup, bmail_request_line(user, complete_file_path(typed, setup.config.bin_dir)));
}

namespace {

std::string download_line(const ArticleRecord& record) {
  return download_request_line(record.sig, record.num,
                               download_name(record.title, record.sig, record.num));
}

}  // namespace

bool download_requested(const RequestLock& list, const ArticleRecord& record) {
  std::string line = download_line(record);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return request_file_holds_line(list, line);
}

void request_download(RequestLock& list, const ArticleRecord& record) {
  append_request(list, download_line(record));
  // The written notice's time is no reason to keep another run waiting.
  list.release();
}

}  // namespace tavrin
