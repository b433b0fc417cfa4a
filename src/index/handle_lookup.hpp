#pragma once

#include <string>

#include "index/article_index.hpp"

namespace tavrin {

inline constexpr std::size_t kIdFilePiece = 50;
inline constexpr std::size_t kIdHandleCapacity = 8;

// Gives every record of the index its handle from the ID file: for each record the first line
// of the file that begins with its sender ID, the text after that line's first blank, at most
// 8 bytes. A record that no line names, or whose line carries no handle text, takes its
// sender ID. The file is read once, however many records there are.
void resolve_handles(ArticleIndex& index, const std::string& id_file_path);

}  // namespace tavrin
