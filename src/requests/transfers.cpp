#include "requests/transfers.hpp"

#include "requests/editor_run.hpp"
#include "requests/request_files.hpp"
#include "requests/transfer_requests.hpp"

namespace tavrin {

AppendedRequest append_transfer_request(const WriterSetup& setup, const std::string& line) {
  AppendFile list = open_request_file(setup.paths.transfer_list);
  const int line_number = list.line_count() + 1;
  list.write(line);
  close_request_file(list);
  return {list.path(), line_number};
}

ChildRun request_upload(const WriterSetup& setup, std::string_view sig, std::string_view typed) {
  const std::string file_path = complete_file_path(typed, setup.config.bin_dir);
  const AppendedRequest request =
      append_transfer_request(setup, upload_request_line(sig, file_path));
  return run_editor(setup,
                    upload_editor_files(companion_file(file_path), request.list, request.line),
                    Appended::request);
}

void request_bmail(const WriterSetup& setup, std::string_view user, std::string_view typed) {
  append_transfer_request(
      setup, bmail_request_line(user, complete_file_path(typed, setup.config.bin_dir)));
}

void request_download(const WriterSetup& setup, const ArticleRecord& record) {
  append_transfer_request(
      setup, download_request_line(record.sig, record.num, download_name(record.title)));
}

}  // namespace tavrin
