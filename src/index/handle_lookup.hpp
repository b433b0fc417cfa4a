#pragma once

#include <string>

#include "index/article_index.hpp"
#include "platform/piece_scan.hpp"

namespace tavrin {

inline constexpr std::size_t kIdFilePiece = 50;
inline constexpr std::size_t kIdHandleCapacity = 8;

// Gives every record of the index its handle from the ID file: the text after the first blank
// of the first line whose first word is the record's sender ID, else of the first line that
// begins with it; at most 8 bytes. A record that no line names, or whose line carries no
// handle text, takes its sender ID; an empty sender ID looks nothing up. The file is read
// once, however many records there are, with the instructions `level` names.
void resolve_handles(ArticleIndex& index, const std::string& id_file_path,
                     VectorLevel level = best_vector_level());

}  // namespace tavrin
