#include "console/terminal_console.hpp"

#include <iconv.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace tavrin {

struct TerminalConsole::State {
  int rows = 0;
  int columns = 0;
};

namespace {

std::string to_utf8(std::string_view sjis) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(sjis);
  std::string out;
  std::string in(sjis);
  char* src = in.data();
  std::size_t left = in.size();
  char buf[256];
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += "?";
      ++src;
      --left;
    }
  }
  iconv_close(cd);
  return out;
}

void write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

TerminalConsole::TerminalConsole() : state_(std::make_unique<State>()) {
  winsize ws{};
  if (::isatty(STDIN_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) {
    state_->rows = ws.ws_row;
    state_->columns = ws.ws_col;
  }
}

TerminalConsole::~TerminalConsole() = default;

int TerminalConsole::rows() const {
  return state_->rows;
}
int TerminalConsole::columns() const {
  return state_->columns;
}
void TerminalConsole::present(const TextScreen&) {}
void TerminalConsole::write_stream(TextScreen&, std::string_view sjis) {
  write_all(to_utf8(sjis));
}
void TerminalConsole::write_stream_control(std::string_view bytes) {
  write_all(bytes);
}
int TerminalConsole::read_byte() {
  throw RunInterrupted{0};
}
bool TerminalConsole::byte_waiting() {
  return false;
}
void TerminalConsole::flush_input() {}
void TerminalConsole::install_key_table(const KeyTable&) {}
void TerminalConsole::restore_key_table() {}
void TerminalConsole::finish(const TextScreen&) {}

}  // namespace tavrin
