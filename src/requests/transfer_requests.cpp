#include "requests/transfer_requests.hpp"

#include <algorithm>

#include "platform/file_names.hpp"
#include "requests/host_text.hpp"
#include "text/sjis.hpp"

namespace tavrin {

namespace {

// Cuts the text before the first c that follows a byte other than c.
std::string_view end_at_first(std::string_view text, char c) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == c && text[i - 1] != c) return text.substr(0, i);
  }
  return text;
}

std::string_view end_at_word(std::string_view text) {
  return end_at_first(end_at_first(text, '/'), ' ');
}

bool has_drive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':';
}

// Where the last component of a DOS or Linux path begins: after the drive and after the last
// '/' or '\\' (with every_colon, after the last ':' too). A '\\' that is the second byte of a
// double-byte character (表, ソ) separates nothing.
std::size_t last_component_start(std::string_view path, bool every_colon = false) {
  std::size_t start = has_drive(path) ? 2 : 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (is_double_at(path, i)) {
      ++i;
    } else if (path[i] == '/' || path[i] == '\\' || (every_colon && path[i] == ':')) {
      start = std::max(start, i + 1);
    }
  }
  return start;
}

// Where the character that holds the byte before pos begins, read from the text's start.
std::size_t char_start_before(std::string_view text, std::size_t pos) {
  std::size_t at = 0;
  while (at < pos) {
    const std::size_t next = at + (is_double_at(text, at) ? 2 : 1);
    if (next >= pos) return at;
    at = next;
  }
  return at;
}

// A name for a download whose title names none: the SIG's ASCII letters and digits, then the
// article's number, 8 bytes at most, and ".lzh".
std::string name_from_sig_and_number(std::string_view sig, std::string_view num) {
  std::string digits;
  for (char c : num) {
    if (c >= '0' && c <= '9') digits += c;
  }
  std::string letters;
  for (char c : sig) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) letters += c;
  }
  digits = digits.substr(0, 8);
  std::string base = letters.substr(0, 8 - digits.size()) + digits;
  if (base.empty()) base = "DOWNLOAD";
  return base + ".lzh";
}

bool has_directory(std::string_view path) {
  return has_drive(path) || last_component_start(path) > 0;
}

}  // namespace

std::string upload_request_line(std::string_view sig, std::string_view file_path) {
  std::string line = "UL\t";
  line += host_text(sig);
  line += ' ';
  line += whole_characters(file_path);
  line += ",\n";
  return line;
}

std::string bmail_request_line(std::string_view user, std::string_view file_path) {
  std::string line = "BM\t";
  line += host_word(user);
  line += ' ';
  line += whole_characters(file_path);
  line += '\n';
  return line;
}

std::string download_request_line(std::string_view sig, std::string_view num,
                                  std::string_view file_name) {
  std::string line = "DL\t";
  line += host_text(sig);
  line += ' ';
  line += host_text(num);
  line += ',';
  line += host_word(file_name);
  line += '\n';
  return line;
}

std::string download_name(std::string_view title, std::string_view sig, std::string_view num) {
  const std::size_t dot = title.find('.');
  std::string name;
  if (dot == std::string_view::npos) {
    // A title that ends in half a character (its line cut at 80 bytes) leaves that half out.
    name = std::string(whole_characters(end_at_word(cut_sjis(title, 8)))) + ".lzh";
  } else {
    // The 8 bytes before the '.', from the first character that starts within them; the
    // '.' is never a byte of a double-byte character, so the 3 after it count from there.
    std::size_t start = dot <= 8 ? 0 : dot - 8;
    if (start > 0 && char_start_before(title, start + 1) < start) ++start;
    const std::string_view after = cut_sjis(title.substr(dot + 1), 3);
    std::string_view piece = title.substr(start, dot + 1 - start + after.size());
    const std::size_t piece_dot = dot - start;
    // Byte by byte, as the old program looked: the second byte of a double-byte character
    // that equals '|' separates too, and takes its first byte with it.
    for (std::size_t i = piece_dot; i-- > 0;) {
      const char c = piece[i];
      if (c == ' ' || c == '/' || c == '|' || c == ':') {
        piece.remove_prefix(i + 1);
        break;
      }
    }
    name = std::string(end_at_word(piece));
  }
  // The request line leaves control bytes out: taken out first, so that the name kept is the
  // one the line holds.
  name = host_word(name);
  name = std::string(whole_characters(name.substr(last_component_start(name, true))));
  if (name.empty() || name == "." || name == "..") return name_from_sig_and_number(sig, num);
  return name;
}

std::string complete_file_path(std::string_view typed, std::string_view bin_dir) {
  if (has_directory(typed)) return std::string(typed);
  return std::string(bin_dir) + std::string(typed);
}

std::string companion_file(std::string_view file_path) {
  const std::size_t start = last_component_start(file_path);
  const std::size_t dot = extension_dot(file_path.substr(start));
  if (dot == std::string_view::npos) return std::string(file_path) + ".UP";
  return std::string(file_path.substr(0, start + dot)) + ".UP";
}

EditorFiles upload_editor_files(const std::string& companion, const std::string& list,
                                std::int64_t request_line) {
  return {{companion}, EditorFile{list, request_line}};
}

}  // namespace tavrin
