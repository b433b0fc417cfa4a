#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "requests/editor_arguments.hpp"

namespace tavrin {

// The lines of the transfer request list, each with its newline.
std::string upload_request_line(std::string_view sig, std::string_view file_path);
std::string bmail_request_line(std::string_view user, std::string_view file_path);
std::string download_request_line(std::string_view sig, std::string_view num,
                                  std::string_view file_name);

// The file that a download request asks for, made from the article's title byte by byte:
// at most 8 bytes before its '.' and 3 after it, ".lzh" appended to a title without a '.',
// every cut at a character boundary. The terminal program saves the download under that
// name, and the title is the host's: only its last component is kept (after the last '/',
// '\' or ':' that is no byte of a double-byte character), and where that is empty, "." or
// "..", the name is made of the SIG's letters and digits and the article's number instead.
std::string download_name(std::string_view title, std::string_view sig, std::string_view num);

// The file path of an upload or B-mail request: a typed text with a drive ("X:"), a '/' or a
// '\' stands as typed; a bare name goes after the BIN_DIR text, whole.
std::string complete_file_path(std::string_view typed, std::string_view bin_dir);

// The file the editor opens beside the list after an upload request: the file path cut at the
// first '.' of its last component that follows a byte other than '.', then ".UP".
std::string companion_file(std::string_view file_path);

// The editor's files after an upload request: the companion file, then the list at the new
// request's line.
EditorFiles upload_editor_files(const std::string& companion, const std::string& list,
                                std::int64_t request_line);

}  // namespace tavrin
