#include "index/handle_lookup.hpp"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/dos_text.hpp"
#include "platform/fatal_error.hpp"

namespace tavrin {

namespace {

// The handle a line gives: what follows its first blank, at most 8 bytes; a line that carries
// none gives the sender ID.
std::string handle_of(std::string_view id_line, std::string_view sender_id) {
  std::size_t blank = id_line.find(' ');
  if (blank == std::string_view::npos || blank + 1 == id_line.size()) return std::string(sender_id);
  return std::string(id_line.substr(blank + 1, kIdHandleCapacity));
}

// Tells the lines of the ID file that may name one of the sender IDs by their first bytes, as
// many as the shortest ID has: a line that names an ID begins with it. The test costs a hash
// and a bit, so the lines that concern no record are passed over in the reader's buffer.
class IdPrefixes {
 public:
  void add(std::string_view id) { ids_.push_back(id); }
  void seal() {
    for (std::string_view id : ids_)
      probe_ = std::min(probe_, id.size());
    for (std::string_view id : ids_)
      bits_.set(hash(id.substr(0, probe_)));
  }
  bool may_name(std::string_view line) const {
    return line.size() >= probe_ && bits_.test(hash(line.substr(0, probe_)));
  }

 private:
  static constexpr int kBits = 16;
  static std::size_t hash(std::string_view bytes) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < bytes.size() && i < sizeof word; ++i)
      word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return static_cast<std::size_t>((word * 0x9E3779B97F4A7C15ull) >> (64 - kBits));
  }

  std::vector<std::string_view> ids_;
  std::size_t probe_ = sizeof(std::uint64_t);
  std::bitset<std::size_t{1} << kBits> bits_;
};

// Where the IDs begin in few ways (their first four bytes at most, as many as the shortest
// has, and at least two), the lines that may name one are found by those beginnings, 64 bytes
// of the file at a time; otherwise by IdPrefixes, a line at a time.
std::optional<PieceMarks> beginnings_of(const std::vector<std::string_view>& ids) {
  std::size_t shortest = PieceMarks::kMaxBytes;
  for (std::string_view id : ids)
    shortest = std::min(shortest, id.size());
  for (std::size_t length = shortest; length >= 2; --length) {
    std::set<std::string_view> distinct;
    for (std::string_view id : ids)
      distinct.insert(id.substr(0, length));
    if (distinct.size() > static_cast<std::size_t>(PieceMarks::kMaxMarks)) continue;
    PieceMarks marks;
    for (std::string_view beginning : distinct) {
      if (!PieceMarks::usable(beginning)) return std::nullopt;
      marks.add(beginning);
    }
    return marks;
  }
  return std::nullopt;
}

}  // namespace

void SenderHandles::add(const ArticleRecord& record) {
  std::string id = record.sender_id.str();
  if (id.empty()) return;  // an empty ID would begin every line
  id_lengths_.insert(id.size());
  lookups_.try_emplace(std::move(id));
}

void SenderHandles::look_up(const std::string& id_file_path, VectorLevel level) {
  // The sender column holds at most 8 bytes of an ID that the file may hold whole, so a line
  // that only begins with the ID counts; but the line whose first word is the ID itself wins
  // over such a line before it. Each line is looked up by its first word and by its
  // beginnings of the lengths the IDs have, so the cost does not grow with the records.
  std::size_t undecided = 0;
  auto prefixes = std::make_unique<IdPrefixes>();
  std::vector<std::string_view> ids;
  for (const auto& [id, lookup] : lookups_) {
    if (lookup.match == Match::exact) continue;
    ++undecided;
    prefixes->add(id);
    ids.push_back(id);
  }
  prefixes->seal();
  const std::optional<PieceMarks> beginnings = beginnings_of(ids);
  std::optional<DosTextReader> file;
  int open_error = 0;
  if (undecided > 0) file = DosTextReader::open(id_file_path, &open_error);
  // A missing ID file only leaves the handles out; one on which the system reports an I/O
  // error is a failing disk, which the user must hear of rather than see handles missing.
  if (open_error == EIO)
    fatal_error(kFatalFileNotOpened, FileFailure{id_file_path, open_error, {}});
  // Only a regular file is read: a FIFO without a writer or /dev/zero would never end, and
  // counts as no ID file.
  if (file && file->file_size() < 0) file.reset();
  if (file) file->use_vector_level(level);
  while (file && undecided > 0) {
    if (beginnings) {
      file->pass_over_unmarked(kIdFilePiece, *beginnings);
    } else {
      file->pass_over_pieces(
          kIdFilePiece, [&prefixes](std::string_view text) { return prefixes->may_name(text); });
    }
    const PieceView piece = file->read_piece_view(kIdFilePiece);
    if (piece.nothing()) break;
    const std::string_view line = piece.text.substr(0, piece.text.find('\0'));
    if (!prefixes->may_name(line)) {
      if (piece.at_end) break;
      continue;
    }
    const std::string_view first_word = line.substr(0, line.find(' '));
    if (auto it = lookups_.find(std::string(first_word));
        it != lookups_.end() && it->second.match != Match::exact) {
      it->second = Lookup{Match::exact, handle_of(line, it->first)};
      --undecided;
    }
    for (std::size_t length : id_lengths_) {
      if (length >= line.size() && length != line.size()) break;
      auto it = lookups_.find(std::string(line.substr(0, length)));
      if (it != lookups_.end() && it->second.match == Match::none) {
        it->second = Lookup{Match::prefix, handle_of(line, it->first)};
      }
    }
    if (piece.at_end) break;
  }
  if (file && file->read_failed()) fatal_error(kFatalFileNotOpened, file->failure());
}

void SenderHandles::give(ArticleRecord& record) const {
  auto it = lookups_.find(record.sender_id.str());
  if (it != lookups_.end() && it->second.match != Match::none) {
    record.handle = it->second.handle;
  } else {
    record.handle = record.sender_id;
  }
}

void resolve_handles(ArticleIndex& index, const std::string& id_file_path, VectorLevel level) {
  SenderHandles handles;
  for (int i = 0; i < index.article_count; ++i)
    handles.add(index[i]);
  handles.look_up(id_file_path, level);
  for (int i = 0; i < index.article_count; ++i)
    handles.give(index.records[static_cast<std::size_t>(i)]);
}

}  // namespace tavrin
