#pragma once

#include <string>
#include <string_view>

#include "console/text_screen.hpp"
#include "index/article_index.hpp"
#include "platform/dos_text.hpp"

namespace tavrin {

struct Config;
struct DerivedNames;

inline constexpr std::size_t kLogPiece = 80;

// " == LOG_FILE 読み込み中 == "
inline constexpr std::string_view kLoadingMessage =
    " == LOG_FILE \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86 == ";

// What the reading of the log needs besides the log itself.
struct ParseSettings {
  std::string sig_list_path;  // created anew; parsing goes on without it if it cannot be
  std::string id_file_path;   // optional
  bool teleg = true;          // telegram headers yield records
};

ParseSettings parse_settings(const DerivedNames& names, const Config& config);

// Reads the capture log once from its first line, fills the index and writes the SIG list
// file. The log is left open for the viewer and the writers, wherever reading stopped.
void parse_capture_log(DosTextReader& log, const ParseSettings& settings, ArticleIndex& index);

// Opens the log by its file name; fatal error 1 when it cannot be opened.
DosTextReader open_capture_log(const DerivedNames& names);

// The message that stands while the log is read, in the middle of the screen.
void draw_loading_message(TextScreen& screen, std::uint8_t tab_width);

}  // namespace tavrin
