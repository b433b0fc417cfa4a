#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_buffer.hpp"
#include "index/article_index.hpp"
#include "index/article_text.hpp"
#include "platform/dos_text.hpp"

namespace tavrin {

// Fills the line buffer with the first lines of the record's text, read afresh from the log
// at its position (fatal error 2 when the position cannot be set), up to its end marker, the
// end of the log or the buffer's last line; a telegram's lines are two blank lines and its
// banner. The count of lines it holds.
int load_article_lines(DosTextReader& log, const ArticleRecord& record, std::uint8_t tab_width,
                       LineBuffer& lines);

// A line as the export and the user's files take it: without the blanks that fill it out.
std::string_view without_fill(std::string_view cells);

// The text of the record the viewer shows, however long: its lines are counted when it is
// opened, and read from the log into the line buffer as they are asked for, the buffer's
// worth around the one asked for. Where some lines begin is noted, so that a line is found
// again without reading the lines before it; the notes are thinned as they grow, so that what
// is held stays the same in the article's length.
class ShownArticle {
 public:
  // The most places of lines noted.
  static constexpr std::size_t kMostNotes = 1024;

  // The record shown from now on: its lines counted, the buffer's lines forgotten.
  void open(DosTextReader& log, const ArticleRecord& record);
  std::int64_t count() const { return count_; }
  // Line k (0 <= k < count) as 80 cells, valid until the next call.
  std::string_view line(DosTextReader& log, std::int64_t k, std::uint8_t tab_width,
                        LineBuffer& buffer);

  // The lines between two notes.
  std::int64_t note_spacing() const { return spacing_; }

 private:
  void note(std::int64_t line, std::int64_t position);
  void load(DosTextReader& log, std::int64_t first, std::uint8_t tab_width, LineBuffer& buffer);

  RecordKind kind_ = RecordKind::sig_article;
  std::int64_t count_ = 0;
  // notes_[i]: where line i * spacing_ begins.
  std::vector<std::int64_t> notes_;
  std::int64_t spacing_ = LineBuffer::kLines;
  // The buffer holds lines [first_, first_ + held_); -1 before they are read.
  std::int64_t first_ = -1;
  int held_ = 0;
};

}  // namespace tavrin
