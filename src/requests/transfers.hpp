#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "index/article_index.hpp"
#include "platform/append_file.hpp"
#include "requests/writer_setup.hpp"

namespace tavrin {

// While another run's editor has the transfer request list, every writer here waits for it
// (WriterSetup::wait_while_edited); nothing is written, and nothing comes back, when the user
// gave up.

// The list held for one request; its lock goes with it.
std::optional<RequestLock> hold_transfer_list(const WriterSetup& setup);

// Appends one request line (transfer_requests.hpp makes them) to the list: what every request
// kind does, and all that most do. The line the request went on.
std::optional<std::int64_t> append_transfer_request(const WriterSetup& setup,
                                                    const std::string& line);

// U in the SIG list, once a file was typed: appends an upload request for the SIG and runs
// the editor on the upload's companion file and the list, which stays held until the editor
// has ended.
std::optional<ChildRun> request_upload(const WriterSetup& setup, std::string_view sig,
                                       std::string_view typed);

// B, once a file was typed: appends a B-mail request to user.
void request_bmail(const WriterSetup& setup, std::string_view user, std::string_view typed);

// Whether the held list has the record's download request already (D asks before it writes
// the same line again).
bool download_requested(const RequestLock& list, const ArticleRecord& record);

// D, the list held: appends a download request for the file that the record offers and lets
// the list go.
void request_download(RequestLock& list, const ArticleRecord& record);

}  // namespace tavrin
