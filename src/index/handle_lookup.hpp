#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "index/article_index.hpp"
#include "platform/piece_scan.hpp"

namespace tavrin {

inline constexpr std::size_t kIdFilePiece = 50;
inline constexpr std::size_t kIdHandleCapacity = 8;

// The handles of the sender IDs of some records, from an ID file: the text after the first
// blank of the first line whose first word is the record's sender ID, else of the first line
// that begins with it; at most 8 bytes. A record that no line names, or whose line carries no
// handle text, takes its sender ID; an empty sender ID looks nothing up. Each ID is looked up
// once however many records carry it, and the file is read once for all of them.
class SenderHandles {
 public:
  // The record's sender ID among those to look up.
  void add(const ArticleRecord& record);
  // Reads the ID file for the IDs added, with the instructions `level` names; a missing file
  // finds none. fatal_error(3) when the system reports an I/O error on it.
  void look_up(const std::string& id_file_path, VectorLevel level = best_vector_level());
  // Gives the record the handle of its sender ID.
  void give(ArticleRecord& record) const;

 private:
  enum class Match { none, prefix, exact };
  // What the ID file says of one sender ID so far.
  struct Lookup {
    Match match = Match::none;
    std::string handle;
  };
  std::unordered_map<std::string, Lookup> lookups_;
  std::set<std::size_t> id_lengths_;
};

// Gives every record of the index its handle from the ID file.
void resolve_handles(ArticleIndex& index, const std::string& id_file_path,
                     VectorLevel level = best_vector_level());

}  // namespace tavrin
