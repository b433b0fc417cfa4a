#include "requests/transfers.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "console/line_input.hpp"
#include "requests/editor_run.hpp"
#include "requests/request_files.hpp"
#include "requests/transfer_requests.hpp"

namespace tavrin {

namespace {

constexpr int kNoticeX = 30;
constexpr int kNoticeWidth = 22;
constexpr int kNoticeHeight = 3;
constexpr TextAttr kNoticeAttr = 0xC5;
constexpr std::chrono::milliseconds kNoticeStands{500};
constexpr std::string_view kNoticeFrame = " =-=-=-=-=-=-=-=-=-=- ";
// " ☆ 書き出しました ☆ "
constexpr std::string_view kNoticeText =
    " \x81\x99 \x8F\x91\x82\xAB\x8Fo\x82\xB5\x82\xDC\x82\xB5\x82\xBD \x81\x99 ";

struct AppendedRequest {
  std::string list;  // the name the list was appended under
  int line;          // the line the request went on
};

AppendedRequest append_request(RunContext& context, const std::string& line) {
  AppendFile list = open_request_file(context.paths.transfer_list);
  const int line_number = list.line_count() + 1;
  list.write(line);
  close_request_file(list);
  return {list.path(), line_number};
}

}  // namespace

std::string request_upload(RunContext& context, std::string_view sig,
                           const std::function<void()>& redraw_screen) {
  std::optional<std::string> typed = ask_file_name(context.screen, context.console, redraw_screen);
  if (!typed) return {};
  const std::string file_path = complete_file_path(*typed, context.config.bin_dir);
  const AppendedRequest request = append_request(context, upload_request_line(sig, file_path));
  return run_editor(context,
                    upload_editor_files(companion_file(file_path), request.list, request.line),
                    Appended::request);
}

void request_bmail(RunContext& context, std::string_view user,
                   const std::function<void()>& redraw_screen) {
  std::optional<std::string> typed = ask_file_name(context.screen, context.console, redraw_screen);
  if (!typed) return;
  append_request(context,
                 bmail_request_line(user, complete_file_path(*typed, context.config.bin_dir)));
}

void request_download(RunContext& context, int index) {
  TextScreen& screen = context.screen;
  const ArticleRecord& record = context.index[index];
  const int top = screen.rows / 2 - 1;
  const TextAttr attr = screen.attr;
  const std::uint16_t position = screen.position;
  std::vector<std::uint16_t> saved;
  save_rect(screen, kNoticeX, top, kNoticeWidth, kNoticeHeight, saved);
  screen.attr = kNoticeAttr;
  const std::string_view rows[kNoticeHeight] = {kNoticeFrame, kNoticeText, kNoticeFrame};
  for (int i = 0; i < kNoticeHeight; ++i) {
    locate(screen, kNoticeX, top + i);
    put_text(screen, rows[i], 0);
  }
  // The old screen showed whatever was written at once; here the notice needs a frame, and it
  // stands long enough to be read. Keys pressed meanwhile are thrown away with the rest.
  context.console.present(screen);
  const auto shown = std::chrono::steady_clock::now();

  append_request(context,
                 download_request_line(record.sig, record.num, download_name(record.title)));
  const auto stood = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - shown);
  context.console.pause(std::max(kNoticeStands - stood, std::chrono::milliseconds(0)));

  restore_rect(screen, kNoticeX, top, kNoticeWidth, kNoticeHeight, saved);
  screen.attr = attr;
  screen.position = position;
}

}  // namespace tavrin
