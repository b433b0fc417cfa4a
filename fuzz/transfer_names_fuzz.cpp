// Titles from the log and names typed in the prompt: the download name keeps to 8 bytes, a
// '.' and 3, made of the title's own bytes, and names one file (one component, never "." or
// "..", no character cut in half), else the SIG's and the number's; a typed path with a
// directory stays as typed, a bare one goes after BIN_DIR; the companion file stays in the
// path's directory. The name S offers for a SIG name and a number names one file too, with
// no control byte, and ends in ".txt".
#include "fuzz_support.hpp"
#include "index/article_index.hpp"
#include "requests/host_text.hpp"
#include "requests/record_text.hpp"
#include "requests/transfer_requests.hpp"
#include "text/sjis.hpp"

namespace tavrin::fuzz {
namespace {

// Whether the name names one file in the directory the download goes to: no '/', '\\' or ':'
// that is a character of its own, not "." or "..", not empty, and no character cut in half.
void check_one_component(std::string_view name) {
  check(!name.empty() && name != "." && name != "..", "a download name that is no file's name");
  std::size_t pos = 0;
  while (pos < name.size()) {
    const std::size_t at = pos;
    const std::uint16_t c = take_sjis_char(name, pos);
    check(c != '/' && c != '\\' && c != ':', "a download name with a directory or a drive");
    if (pos == name.size() && pos - at == 1) {
      check(!is_lead_byte(static_cast<std::uint8_t>(c)),
            "a download name ending in half a character");
    }
  }
}

bool made_of_sig_and_number(std::string_view name) {
  if (!name.ends_with(".lzh") || name.size() > 12) return false;
  for (char c : name.substr(0, name.size() - 4)) {
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

void check_download_name(std::string_view title, std::string_view sig, std::string_view num) {
  const std::string name = download_name(title, sig, num);
  check_one_component(name);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) {
    check(dot <= 8, "more than 8 bytes before the '.'");
    check(name.size() - dot - 1 <= 3, "more than 3 bytes after the '.'");
  }
  // A name that changes with the SIG and the number was made of them: the title named no file.
  if (download_name(title, "Q", "9") != download_name(title, "Z", "8")) {
    check(made_of_sig_and_number(name), "a name made of more than the SIG's and the number's");
    check(download_name(title, "Q", "9") == "Q9.lzh", "not the SIG's and the number's");
    return;
  }
  check(name == download_name(title, "Q", "9"), "a name from the title that the SIG changes");
  if (title.find('.') == std::string_view::npos) {
    check(name.ends_with(".lzh"), "a title without a '.' and no .lzh");
    check(host_word(title).find(name.substr(0, name.size() - 4)) != std::string::npos,
          "not a word of the title");
    return;
  }
  // Cut from the title, less the control bytes that the request line leaves out.
  check(host_word(title).find(name) != std::string::npos, "a download name not cut from the title");
  for (std::size_t i = 0; dot != std::string::npos && i < name.size(); ++i) {
    check(name[i] != ' ', "a blank left in the name");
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

void check_save_name(std::string_view sig, std::string_view num) {
  ArticleRecord record;
  record.sig = sig;
  record.num = num;
  const std::string name = save_name(record);
  check_one_component(name);
  check(name.ends_with(".txt") && name.front() != '.', "a name S offers that is hidden or no .txt");
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    check(b >= 0x20 && b != 0x7F, "a control byte in the name S offers");
  }
}

}  // namespace
}  // namespace tavrin::fuzz

// Byte 0: how many bytes of BIN_DIR follow, byte 1 how many of the SIG name; then 5 bytes of
// the number; the rest is the title and the typed text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin::fuzz;
  InputReader in(bytes_of(data, size));
  const std::size_t bin_dir_size = in.byte() % 64;
  const std::size_t sig_size = in.byte() % 32;
  const std::string_view bin_dir = in.bytes(bin_dir_size);
  const std::string_view sig = in.bytes(sig_size);
  const std::string_view num = in.bytes(5);
  const std::string_view text = in.rest();
  check_download_name(text, sig, num);
  check_file_paths(text, bin_dir);
  check_save_name(sig, num);
  check_save_name(text, num);
  return 0;
}
