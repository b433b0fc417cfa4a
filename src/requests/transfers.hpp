#pragma once

#include <optional>
#include <string_view>

#include "index/article_index.hpp"
#include "requests/writer_setup.hpp"

namespace tavrin {

// The transfer request list's kinds, each written by write_request (request_files.hpp) as
// every request is: while another run's editor has the list, they wait for it
// (WriterSetup::wait_while_edited); nothing is written, and nothing comes back, when the user
// gave up.

// U in the SIG list, once a file was typed: appends an upload request for the SIG and runs
// the editor on the upload's companion file and the list, which stays held until the editor
// has ended.
std::optional<ChildRun> request_upload(const WriterSetup& setup, std::string_view sig,
                                       std::string_view typed);

// B, once a file was typed: appends a B-mail request to user.
void request_bmail(const WriterSetup& setup, std::string_view user, std::string_view typed);

// D: appends a download request for the file that the record offers, under the written
// notice; a list that has the line already gets it again only after the setup's ask_again.
void request_download(const WriterSetup& setup, const ArticleRecord& record);

}  // namespace tavrin
