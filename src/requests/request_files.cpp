#include "requests/request_files.hpp"

#include <vector>

#include "common/banner.hpp"
#include "console/colours.hpp"
#include "console/console_modes.hpp"
#include "console/key_table.hpp"
#include "platform/fatal_error.hpp"
#include "text/sjis.hpp"

namespace tavrin {

namespace {

// How often the lock is tried again while the run waits for it, keys or no keys.
constexpr int kLockPollMs = 100;

// The bottom row with the notice over it, and what it covered.
class EditedNotice {
 public:
  EditedNotice(TextScreen& screen, std::string line) : screen_(screen), line_(std::move(line)) {
    cover();
  }
  // The rows may have changed: what is under the line now is kept, then the line drawn.
  void cover() {
    row_ = screen_.rows - 1;
    attr_ = screen_.attr;
    position_ = screen_.position;
    save_rect(screen_, 0, row_, kColumns, 1, saved_);
    screen_.attr = colour::kWrittenNotice;
    locate(screen_, 0, row_);
    put_text(screen_, line_, 0);
  }
  void uncover() {
    restore_rect(screen_, 0, row_, kColumns, 1, saved_);
    screen_.attr = attr_;
    screen_.position = position_;
  }

 private:
  TextScreen& screen_;
  std::string line_;
  std::vector<std::uint16_t> saved_;
  int row_ = 0;
  TextAttr attr_ = 0;
  std::uint16_t position_ = 0;
};

}  // namespace

std::string being_edited_line(std::string_view file_name) {
  std::string line = " ";
  line += file_name;
  line += kBeingEditedNotice;
  line = std::string(cut_sjis(line, kColumns));
  line.append(kColumns - line.size(), ' ');
  return line;
}

std::optional<RequestLock> hold_request_file(RunContext& context, const std::string& path,
                                             const std::function<void()>& redraw_screen) {
  FileFailure failure;
  std::optional<RequestLock> lock = RequestLock::open(path, failure);
  if (!lock) fatal_error(kFatalFileNotOpened, failure);
  RequestLock::Taken taken = lock->try_take(failure);
  if (taken == RequestLock::Taken::failed) fatal_error(kFatalFileNotOpened, failure);
  if (taken == RequestLock::Taken::yes) return lock;

  TextScreen& screen = context.screen;
  ConsolePort& console = context.console;
  // The name comes from the log's name, which the terminal typed.
  const std::string name = console.sjis_from_terminal(lock->file_name());
  EditedNotice notice(screen, being_edited_line(name));
  for (;;) {
    console.present(screen);
    if (console.wait_for_input(kLockPollMs)) {
      const int key = read_key(screen, console);
      if (key == kKeyEsc) {
        notice.uncover();
        return std::nullopt;
      }
      if (key == kKeyResize) {
        adopt_terminal_size(screen, console);
        if (redraw_screen) {
          redraw_screen();
        } else {
          draw_banner(screen, context.names, context.tab());
        }
        notice.cover();
      }
    }
    taken = lock->try_take(failure);
    if (taken == RequestLock::Taken::failed) fatal_error(kFatalFileNotOpened, failure);
    if (taken == RequestLock::Taken::yes) {
      notice.uncover();
      return lock;
    }
  }
}

std::int64_t append_request(const RequestLock& lock, std::string_view text) {
  FileFailure failure;
  const std::optional<std::int64_t> first_line = append_to_request_file(lock, text, failure);
  if (!first_line) fatal_error(kFatalFileNotOpened, failure);
  return *first_line;
}

}  // namespace tavrin
