#include "index/handle_lookup.hpp"

#include <vector>

#include "platform/dos_text.hpp"
#include "text/prefix_match.hpp"

namespace tavrin {

namespace {

std::string handle_of(std::string_view id_line, std::string_view sender_id) {
  std::size_t blank = id_line.find(' ');
  if (blank == std::string_view::npos || blank + 1 == id_line.size()) return std::string(sender_id);
  return std::string(id_line.substr(blank + 1, kIdHandleCapacity));
}

}  // namespace

void resolve_handles(ArticleIndex& index, const std::string& id_file_path) {
  std::vector<int> pending;
  for (int i = 0; i < index.article_count; ++i)
    pending.push_back(i);
  auto& records = index.records;

  if (std::optional<DosTextReader> file = DosTextReader::open(id_file_path)) {
    while (!pending.empty()) {
      TextPiece piece = file->read_piece(kIdFilePiece);
      if (piece.nothing()) break;
      std::string_view line = piece_line(piece);
      std::erase_if(pending, [&](int i) {
        ArticleRecord& record = records[static_cast<std::size_t>(i)];
        if (!prefix_match(line, record.sender_id)) return false;
        record.handle = handle_of(line, record.sender_id);
        return true;
      });
      if (piece.at_end) break;
    }
  }
  for (int i : pending) {
    ArticleRecord& record = records[static_cast<std::size_t>(i)];
    record.handle = record.sender_id;
  }
}

}  // namespace tavrin
