#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/run_context.hpp"
#include "platform/append_file.hpp"

namespace tavrin {

// " は編集中です。終わるまでお待ちください。  [ESC]:やめる ", after the file's name on the
// key-help line while another run's editor has the file.
inline constexpr std::string_view kBeingEditedNotice =
    " \x82\xCD\x95\xD2\x8FW\x92\x86\x82\xC5\x82\xB7\x81"
    "B\x8FI\x82\xED\x82\xE9\x82\xDC\x82\xC5\x82\xA8\x91\xD2\x82\xBF\x82\xAD\x82\xBE\x82\xB3\x82"
    "\xA2\x81"
    "B  [ESC]:\x82\xE2\x82\xDF\x82\xE9 ";

// The key-help line while the file is being edited: its name, then the notice, cut to the
// row's 80 cells at a character boundary and filled with blanks.
std::string being_edited_line(std::string_view file_name);

// The lock of the upload script file or the transfer request list, taken for one request: its
// append and the editor run that follows. While another run holds it (its editor has the
// file), the key-help line says that the file is being edited and the run waits until it is
// free; ESC gives up, and nothing comes back. redraw_screen, when given, draws the screen
// under the line again after a size change. fatal_error(3) when the lock file cannot be
// opened.
std::optional<RequestLock> hold_request_file(RunContext& context, const std::string& path,
                                             const std::function<void()>& redraw_screen = {});

// Appends text under the lock and returns the line it begins on; fatal_error(3), saying what
// the file holds, when it cannot be written.
std::int64_t append_request(const RequestLock& lock, std::string_view text);

}  // namespace tavrin
