#pragma once

#include <string>
#include <string_view>

#include "index/article_index.hpp"
#include "requests/child_run.hpp"

namespace tavrin {

// Where a request went: the list's name as it was appended under, and the request's line.
struct AppendedRequest {
  std::string list;
  int line;
};

// Appends one request line (transfer_requests.hpp makes them) to the transfer request list:
// what every request kind does, and all that most do.
AppendedRequest append_transfer_request(const WriterSetup& setup, const std::string& line);

// U in the SIG list, once a file was typed: appends an upload request for the SIG and runs
// the editor on the upload's companion file and the list.
ChildRun request_upload(const WriterSetup& setup, std::string_view sig, std::string_view typed);

// B, once a file was typed: appends a B-mail request to user.
void request_bmail(const WriterSetup& setup, std::string_view user, std::string_view typed);

// D: appends a download request for the file that the record offers.
void request_download(const WriterSetup& setup, const ArticleRecord& record);

}  // namespace tavrin
