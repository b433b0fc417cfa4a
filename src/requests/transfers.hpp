#pragma once

#include <functional>

#include <string>
#include <string_view>

#include "common/run_context.hpp"
#include "requests/child_screen.hpp"

namespace tavrin {

// U in the SIG list: asks for a file, appends an upload request for the SIG and runs the
// editor on the upload's companion file and the list. Nothing when the prompt is cancelled.
// redraw_screen draws the screen under the prompt again after a size change. The notice for
// the key-help line when the editor could not be run, else empty.
std::string request_upload(RunContext& context, std::string_view sig,
                           const std::function<void()>& redraw_screen = {});

// B: asks for a file and appends a B-mail request to user. Nothing when cancelled.
void request_bmail(RunContext& context, std::string_view user,
                   const std::function<void()>& redraw_screen = {});

// D: appends a download request for the file that record index offers, under a notice that
// stands while the line is written; the screen is as it was afterwards.
void request_download(RunContext& context, int index);

}  // namespace tavrin
