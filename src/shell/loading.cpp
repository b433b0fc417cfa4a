#include "shell/loading.hpp"

#include <optional>

#include "platform/fatal_error.hpp"
#include "shell/messages.hpp"

namespace tavrin {

DosTextReader open_capture_log(const DerivedNames& names) {
  std::optional<DosTextReader> log = DosTextReader::open(names.log_file_name);
  if (!log) fatal_error(kFatalLogNotOpened);
  return std::move(*log);
}

void draw_loading_message(TextScreen& screen, std::uint8_t tab_width) {
  locate(screen, 26, screen.rows / 2 - 1);
  screen.attr = 0xC7;
  put_text(screen, messages::kLoadingMessage, tab_width);
}

}  // namespace tavrin
