// What the request files get of a record's fields (as long as the log's columns make them),
// the handle and a typed name: every script has the lines of its kind, and the line its editor
// is put on (counted as count_lines counts) is the one to type on; no control byte but the
// newlines, the response's one Ctrl-W and the TAB after a request's code; every request one
// line; no field ends in half a character; the download name one component of the directory
// the terminal program saves into.
#include <string>
#include <vector>

#include "common/config.hpp"
#include "fuzz_support.hpp"
#include "platform/append_file.hpp"
#include "requests/host_text.hpp"
#include "requests/transfer_requests.hpp"
#include "requests/upload_scripts.hpp"
#include "text/sjis.hpp"

namespace tavrin::fuzz {
namespace {

constexpr char kCtrlW = 0x17;

bool ends_whole(std::string_view text) {
  return whole_characters(text).size() == text.size();
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n', at)) {
    lines.emplace_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  check(at == text.size(), "a text that does not end with its newline");
  return lines;
}

// tab_at: where the one TAB of a request line stands (npos for a script, which has none).
void check_controls(std::string_view text, bool response, std::size_t tab_at) {
  int ctrl_w = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto b = static_cast<unsigned char>(c);
    if (c == kCtrlW) {
      ++ctrl_w;
    } else if (c == '\t') {
      check(i == tab_at, "a TAB where the format has none");
    } else {
      check(b >= 0x20 || c == '\n', "a control byte in a request file");
      check(b != 0x7F, "a DEL in a request file");
    }
  }
  check(ctrl_w == (response ? 1 : 0), "a Ctrl-W where the script has none");
}

int lines_of_kind(ScriptKind kind) {
  switch (kind) {
    case ScriptKind::response:
      return 11;
    case ScriptKind::mail_reply:
    case ScriptKind::new_mail:
      return 13;
    case ScriptKind::sig_reply:
    case ScriptKind::new_topic:
      return 10;
  }
  return 0;
}

// The script in a file of its own: the line the editor is told, counted as the append counts,
// holds what is typed over.
void check_script(const ScriptHead& head, const std::string& tail) {
  const std::string text = head.text + tail;
  const std::vector<std::string> lines = lines_of(text);
  check(static_cast<int>(lines.size()) == lines_of_kind(head.kind), "a script of other lines");
  check_controls(text, head.kind == ScriptKind::response, std::string_view::npos);
  if (head.kind == ScriptKind::response) check(lines[3][0] == kCtrlW, "the Ctrl-W misplaced");
  std::string on_disk;
  append_dos_text(on_disk, text);
  LineCounter counter;
  std::vector<std::string> pieces;
  // The piece count_lines reaches at each line: every line shorter than a piece of 80 bytes.
  for (const std::string& line : lines)
    check(line.size() < 80, "a line of a script of 80 bytes");
  const std::string& typed_on = lines[static_cast<std::size_t>(head.editor_offset)];
  const bool new_message = head.kind == ScriptKind::new_mail || head.kind == ScriptKind::new_topic;
  check(typed_on == (new_message ? "[    ]" : ""), "the editor line is not the line to type on");
  counter.feed(on_disk);
  check(counter.count() == static_cast<std::int64_t>(lines.size()), "the line count of a script");
  check(lines[lines.size() - 4].size() == 74, "a time stamp not 74 columns");
}

void check_request(const std::string& line, std::string_view code) {
  check(line.starts_with(code) && line.size() > 3 && line[2] == '\t', "a request of another code");
  check(lines_of(line).size() == 1, "a request of more than one line");
  check_controls(line, false, 2);
}

}  // namespace
}  // namespace tavrin::fuzz

// Bytes 0-9: the lengths of SIG, NUM, sender ID, title, extra, handle, typed name, BIN_DIR,
// and the minute and weekday of the clock; then those fields' bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin;
  using namespace tavrin::fuzz;
  InputReader in(bytes_of(data, size));
  // As long as the parser's columns and the settings' room make them.
  const std::size_t limits[] = {25, 5, 8, 45, 7, kHandleCapacity, 49, 49};
  std::size_t sizes[8];
  for (int i = 0; i < 8; ++i)
    sizes[i] = in.byte() % (limits[i] + 1);
  LocalDateTime now{1995, 3, 14, in.byte() % 7, 21, in.byte() % 60};
  ArticleRecord r;
  r.sig = in.bytes(sizes[0]);
  r.num = in.bytes(sizes[1]);
  r.sender_id = in.bytes(sizes[2]);
  r.title = in.bytes(sizes[3]);
  r.extra = in.bytes(sizes[4]);
  Config config;
  config.handle = in.bytes(sizes[5]);
  const std::string typed(in.bytes(sizes[6]));
  config.bin_dir = in.bytes(sizes[7]);
  // The start refuses settings with control bytes; the prompt takes only bytes 0x21-0xFF,
  // and 0x7F never reaches it: terminals send it for Backspace.
  if (!setting_with_control_bytes(config).empty()) return 0;
  for (char c : typed) {
    if (static_cast<unsigned char>(c) < 0x21 || c == 0x7F) return 0;
  }

  const std::string tail = script_tail(now, config.handle);
  check_script(reply_script(r), tail);
  check_script(message_script(r.sig, r.sender_id), tail);
  check_script(message_script(kMailMarker, r.sender_id), tail);

  for (std::string_view field : {r.sig.view(), r.num.view(), r.sender_id.view(), r.title.view()}) {
    check(ends_whole(host_text(field)), "a field of a request that ends in half a character");
  }
  const std::string path = complete_file_path(typed, config.bin_dir);
  const std::string upload = upload_request_line(r.sig, path);
  check_request(upload, "UL");
  check(ends_whole(upload.substr(0, upload.size() - 2)),
        "an upload request ends in half a character");
  const std::string bmail = bmail_request_line(r.sender_id, path);
  check_request(bmail, "BM");
  check(ends_whole(bmail.substr(0, bmail.size() - 1)), "a B-mail request ends in half a character");
  const std::string name = download_name(r.title, r.sig, r.num);
  const std::string download = download_request_line(r.sig, r.num, name);
  check_request(download, "DL");
  check(download.ends_with("," + name + "\n"), "the download name not at the end");
  check(!name.empty() && name != "." && name != "..", "a download name that names no file");
  for (std::size_t pos = 0; pos < name.size();) {
    const std::uint16_t c = take_sjis_char(name, pos);
    check(c != '/' && c != '\\' && c != ':', "a download name of more than one component");
  }
  check(ends_whole(name), "a download name that ends in half a character");
  return 0;
}
