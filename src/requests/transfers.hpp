#pragma once

#include <string_view>

#include "index/article_index.hpp"
#include "requests/child_run.hpp"

namespace tavrin {

// U in the SIG list, once a file was typed: appends an upload request for the SIG and runs
// the editor on the upload's companion file and the list.
ChildRun request_upload(const WriterSetup& setup, std::string_view sig, std::string_view typed);

// B, once a file was typed: appends a B-mail request to user.
void request_bmail(const WriterSetup& setup, std::string_view user, std::string_view typed);

// D: appends a download request for the file that the record offers.
void request_download(const WriterSetup& setup, const ArticleRecord& record);

}  // namespace tavrin
