#pragma once

#include <string_view>

#include "requests/request_context.hpp"

namespace tavrin {

// U in the SIG list: asks for a file, appends an upload request for the SIG and runs the
// editor on the upload's companion file and the list. Nothing when the prompt is cancelled.
void request_upload(RequestContext& context, std::string_view sig);

// B: asks for a file and appends a B-mail request to user. Nothing when cancelled.
void request_bmail(RequestContext& context, std::string_view user);

// D: appends a download request for the file that record index offers, under a notice that
// stands while the line is written; the screen is as it was afterwards.
void request_download(RequestContext& context, int index);

}  // namespace tavrin
