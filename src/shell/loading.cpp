#include "shell/loading.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "console/colours.hpp"
#include "platform/fatal_error.hpp"
#include "shell/messages.hpp"

namespace tavrin {

namespace {

// The percentage stands where the message's closing " == " stood.
constexpr std::size_t kPercentCells = 4;

}  // namespace

DosTextReader open_capture_log(const DerivedNames& names) {
  int error = 0;
  std::optional<DosTextReader> log = DosTextReader::open(names.log_file_name, &error);
  if (!log) fatal_error(kFatalLogNotOpened, FileFailure{names.log_path, error, {}});
  // A FIFO or a device would keep the loading message up for ever, and the viewer reads each
  // article again from its place in the log.
  if (log->file_size() < 0) {
    fatal_error(
        kFatalLogNotOpened,
        FileFailure{names.log_path, 0, "not a regular file, in which the viewer could go back"});
  }
  return std::move(*log);
}

void draw_loading_message(TextScreen& screen, std::uint8_t tab_width, int percent) {
  locate(screen, 26, screen.rows / 2 - 1);
  screen.attr = colour::kLoading;
  if (percent < 0) {
    put_text(screen, messages::kLoadingMessage, tab_width);
    return;
  }
  std::string text(
      messages::kLoadingMessage.substr(0, messages::kLoadingMessage.size() - kPercentCells));
  char digits[kPercentCells + 1];
  std::snprintf(digits, sizeof digits, "%3d%%", std::clamp(percent, 0, 99));
  text += digits;
  put_text(screen, text, tab_width);
}

void LoadingProgress::update(std::int64_t position, Clock::time_point now) {
  if (log_size_ <= 0 || now < next_draw_) return;
  next_draw_ = now + kInterval;
  const int percent = static_cast<int>(std::min<std::int64_t>(position * 100 / log_size_, 99));
  if (percent == shown_) return;
  shown_ = percent;
  draw_loading_message(screen_, tab_width_, percent);
  console_.present(screen_);
}

}  // namespace tavrin
