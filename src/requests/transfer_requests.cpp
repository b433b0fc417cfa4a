#include "requests/transfer_requests.hpp"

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
// '/' or '\'. A '\' that is the second byte of a double-byte character (表, ソ) separates
// nothing.
std::size_t last_component_start(std::string_view path) {
  std::size_t start = has_drive(path) ? 2 : 0;
  for (std::size_t i = start; i < path.size(); ++i) {
    if (is_double_at(path, i)) {
      ++i;
    } else if (path[i] == '/' || path[i] == '\\') {
      start = i + 1;
    }
  }
  return start;
}

bool has_directory(std::string_view path) {
  return has_drive(path) || last_component_start(path) > 0;
}

}  // namespace

std::string upload_request_line(std::string_view sig, std::string_view file_path) {
  std::string line = "UL\t";
  line += host_text(sig);
  line += ' ';
  line += file_path;
  line += ",\n";
  return line;
}

std::string bmail_request_line(std::string_view user, std::string_view file_path) {
  std::string line = "BM\t";
  line += host_word(user);
  line += ' ';
  line += file_path;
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

std::string download_name(std::string_view title) {
  const std::size_t dot = title.find('.');
  if (dot == std::string_view::npos) return std::string(end_at_word(title.substr(0, 8))) + ".lzh";
  std::string_view piece = dot <= 8 ? title.substr(0, dot + 4) : title.substr(dot - 8, 12);
  const std::size_t piece_dot = dot <= 8 ? dot : 8;
  // Byte by byte, as the old program looked: the second byte of a double-byte character
  // that equals '|' separates too.
  for (std::size_t i = piece_dot; i-- > 0;) {
    const char c = piece[i];
    if (c == ' ' || c == '/' || c == '|' || c == ':') {
      piece.remove_prefix(i + 1);
      break;
    }
  }
  return std::string(end_at_word(piece));
}

std::string complete_file_path(std::string_view typed, std::string_view bin_dir) {
  if (has_directory(typed)) return std::string(typed);
  return std::string(bin_dir) + std::string(typed);
}

std::string companion_file(std::string_view file_path) {
  const std::size_t start = last_component_start(file_path);
  for (std::size_t i = start + 1; i < file_path.size(); ++i) {
    if (file_path[i] == '.' && file_path[i - 1] != '.') {
      return std::string(file_path.substr(0, i)) + ".UP";
    }
  }
  return std::string(file_path) + ".UP";
}

EditorFiles upload_editor_files(const std::string& companion, const std::string& list,
                                std::int64_t request_line) {
  return {{companion}, EditorFile{list, request_line}};
}

}  // namespace tavrin
