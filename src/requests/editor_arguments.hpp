#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/editor_choice.hpp"

namespace tavrin {

// A file the editor is given, and the line it is to show it at.
struct EditorFile {
  std::string path;
  std::optional<std::int64_t> line = {};
};

// The files of one editor run.
struct EditorFiles {
  EditorFile typed;                  // the file to type in: the upload script, or the companion
  std::optional<EditorFile> beside;  // the quote file, the log or the request list
  // The old program gave the log before the script after E and M.
  bool old_order_beside_first = false;
};

// The editor's line option: the L_OPT. text directly followed by the line number.
std::string line_option(std::string_view l_opt, std::int64_t line);

// A file as the editor is given it: the request files are named after the log, and a name
// that begins with '+' or '-' would be taken for a command (vi runs "+cmd") or an option, so
// such a relative name goes as "./name".
std::string file_argument(const std::string& path);

// The arguments, with line options only when L_OPT. is set. The file to type in comes first
// and the file beside it after it; an editor that takes +N for the file after it (Emacs, nano)
// gets each file's line option right before the file, every other editor only the first
// file's, before it, since the vi family applies every +N to the first file. With old_order
// the old program's lists, each line option after its file and the log before the script.
std::vector<std::string> editor_arguments(const EditorFiles& files, std::string_view l_opt,
                                          bool old_order, EditorFamily family);

}  // namespace tavrin
