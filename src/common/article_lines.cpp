/*
 * Counts a record's lines in one pass over the log, noting positions at even spacing, then reads
 * back a buffer's worth at a time from the nearest note. The line buffer is the caller's, and only
 * first_ and held_ tell what is in it: between calls of line() it must keep its contents and the
 * TAB width must stay the same, until open() forgets them.
 */
#include "common/article_lines.hpp"

#include <algorithm>
#include <iterator>

#include "index/article_text.hpp"

namespace tavrin {

namespace {

static_assert(LineBuffer::kWidth == kShownColumns);

const std::string kBlankLine(LineBuffer::kWidth, ' ');

}  // namespace

int load_article_lines(DosTextReader& log, const ArticleRecord& record, std::uint8_t tab_width,
                       LineBuffer& lines) {
  ArticleText text(log, record);
  int k = 0;
  while (k < LineBuffer::kLines && text.next_shown(tab_width, lines.data(k)))
    ++k;
  return k;
}

std::string_view without_fill(std::string_view cells) {
  // All blanks give npos, and npos + 1 wraps to 0: an empty line.
  return cells.substr(0, cells.find_last_not_of(' ') + 1);
}

void ShownArticle::open(DosTextReader& log, const ArticleRecord& record) {
  kind_ = record_kind(record);
  first_ = -1;
  held_ = 0;
  notes_.assign(1, record.log_pos);
  spacing_ = LineBuffer::kLines;
  count_ = 0;
  if (kind_ == RecordKind::telegram) {
    count_ = std::size(kTelegramLines);
    return;
  }
  seek_article(log, record);
  for (;;) {
    // Asks for no more lines than reach the next multiple of spacing_, so a pass that does not end
    // the article stops where a note is due.
    const ArticlePass pass = pass_over_article(log, spacing_ - count_ % spacing_);
    count_ += pass.lines;
    if (pass.ended) break;
    note(count_, pass.end);
  }
}

void ShownArticle::note(std::int64_t line, std::int64_t position) {
  if (line % spacing_ != 0 || line / spacing_ != static_cast<std::int64_t>(notes_.size())) return;
  notes_.push_back(position);
  if (notes_.size() <= kMostNotes) return;
  // Every other note goes: twice as many lines between the ones kept.
  for (std::size_t i = 0; 2 * i < notes_.size(); ++i)
    notes_[i] = notes_[2 * i];
  // 1025 notes become 513: old note 1024 is now note 512 at twice the spacing, the same line, so
  // the next note follows on.
  notes_.resize((notes_.size() + 1) / 2);
  spacing_ *= 2;
}

void ShownArticle::load(DosTextReader& log, std::int64_t first, std::uint8_t tab_width,
                        LineBuffer& buffer) {
  first_ = first;
  held_ = 0;
  const std::int64_t note =
      std::min(first / spacing_, static_cast<std::int64_t>(notes_.size()) - 1);
  ArticleText text(log, kind_, notes_[static_cast<std::size_t>(note)]);
  // When the log ends before that line, held_ stays 0 and line() gives blanks.
  if (!text.skip(first - note * spacing_)) return;
  while (held_ < LineBuffer::kLines && first_ + held_ < count_ &&
         text.next_shown(tab_width, buffer.data(held_))) {
    ++held_;
  }
}

std::string_view ShownArticle::line(DosTextReader& log, std::int64_t k, std::uint8_t tab_width,
                                    LineBuffer& buffer) {
  const auto held = [&] { return first_ >= 0 && k >= first_ && k < first_ + held_; };
  if (!held() && k >= 0 && k < count_) {
    // The lines around it, so that a page moved either way is still held.
    load(log, std::max<std::int64_t>(0, k - LineBuffer::kLines / 2), tab_width, buffer);
  }
  // A log that holds fewer lines now than it did gives blanks for those it lost.
  if (!held()) return kBlankLine;
  return buffer.line(static_cast<int>(k - first_));
}

}  // namespace tavrin
