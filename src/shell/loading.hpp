#pragma once

#include <cstdint>

#include "common/names.hpp"
#include "console/text_screen.hpp"
#include "platform/dos_text.hpp"

namespace tavrin {

// Opens the log by its file name; fatal error 1 when it cannot be opened.
DosTextReader open_capture_log(const DerivedNames& names);

// The message that stands while the log is read, in the middle of the screen.
void draw_loading_message(TextScreen& screen, std::uint8_t tab_width);

}  // namespace tavrin
