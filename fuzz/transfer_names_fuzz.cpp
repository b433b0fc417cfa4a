// Titles from the log and names typed in the prompt: the download name keeps to 8 bytes, a
// '.' and 3, made of the title's own bytes; a typed path with a directory stays as typed, a
// bare one goes after BIN_DIR; the companion file stays in the path's directory.
#include "fuzz_support.hpp"
#include "requests/transfer_requests.hpp"
#include "text/sjis.hpp"

namespace tavrin::fuzz {
namespace {

void check_download_name(std::string_view title) {
  const std::string name = download_name(title);
  const std::size_t dot = name.find('.');
  check(dot != std::string::npos, "a download name without a '.'");
  check(dot <= 8, "more than 8 bytes before the '.'");
  check(name.size() - dot - 1 <= 3, "more than 3 bytes after the '.'");
  if (title.find('.') == std::string_view::npos) {
    check(name.ends_with(".lzh"), "a title without a '.' and no .lzh");
    check(title.starts_with(name.substr(0, name.size() - 4)), "not the title's first word");
    return;
  }
  check(title.find(name) != std::string_view::npos, "a download name not cut from the title");
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    check(c != ' ' && c != '/', "a blank or '/' left in the name");
    if (i < dot) check(c != '|' && c != ':', "a separator left before the '.'");
  }
}

// Where the last component begins, found walking the text character by character.
std::size_t directory_length(std::string_view path) {
  std::size_t length = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  std::size_t pos = 0;
  while (pos < path.size()) {
    const std::size_t at = pos;
    const std::uint16_t c = take_sjis_char(path, pos);
    if (c == '/' || c == '\\') length = std::max(length, at + 1);
  }
  return length;
}

void check_file_paths(std::string_view typed, std::string_view bin_dir) {
  const std::string path = complete_file_path(typed, bin_dir);
  if (directory_length(typed) > 0) {
    check(path == typed, "a typed path with a directory changed");
  } else {
    check(path == std::string(bin_dir) + std::string(typed), "a bare name not after BIN_DIR");
  }

  const std::string companion = companion_file(path);
  check(companion.ends_with(".UP"), "a companion file without .UP");
  const std::string_view kept = std::string_view(companion).substr(0, companion.size() - 3);
  check(path.starts_with(kept), "a companion file not cut from the path");
  const std::size_t dir = directory_length(path);
  check(kept.size() >= dir, "a companion file outside the path's directory");
  if (path.size() > dir) check(kept.size() > dir, "a companion file with no name");
}

}  // namespace
}  // namespace tavrin::fuzz

// Byte 0: how many bytes of BIN_DIR follow; the rest is the title and the typed text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin::fuzz;
  InputReader in(bytes_of(data, size));
  const std::string_view bin_dir = in.bytes(in.byte() % 64);
  const std::string_view text = in.rest();
  check_download_name(text);
  check_file_paths(text, bin_dir);
  return 0;
}
