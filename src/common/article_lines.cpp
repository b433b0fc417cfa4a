#include "common/article_lines.hpp"

#include <algorithm>
#include <cstring>

#include "index/article_text.hpp"

namespace tavrin {

namespace {

static_assert(LineBuffer::kWidth == kShownColumns);

void fill_line(char* cells, std::string_view text) {
  std::memset(cells, ' ', LineBuffer::kWidth);
  if (!text.empty()) std::memcpy(cells, text.data(), std::min(text.size(), LineBuffer::kWidth));
  cells[LineBuffer::kWidth] = '\0';
}

const std::string kBlankLine(LineBuffer::kWidth, ' ');

}  // namespace

int load_article_lines(DosTextReader& log, const ArticleRecord& record, std::uint8_t tab_width,
                       LineBuffer& lines) {
  int k = 0;
  each_article_line(log, record, tab_width, [&](std::string_view cells) {
    std::memcpy(lines.data(k), cells.data(), LineBuffer::kWidth + 1);
    return ++k < LineBuffer::kLines;
  });
  return k;
}

std::string_view without_fill(std::string_view cells) {
  return cells.substr(0, cells.find_last_not_of(' ') + 1);
}

void ShownArticle::open(DosTextReader& log, const ArticleRecord& record) {
  telegram_ = record_kind(record) == RecordKind::telegram;
  first_ = -1;
  held_ = 0;
  notes_.clear();
  spacing_ = LineBuffer::kLines;
  count_ = 0;
  if (telegram_) {
    count_ = std::size(kTelegramLines);
    return;
  }
  seek_article(log, record);
  notes_.push_back(record.log_pos);
  for (;;) {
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
  notes_.resize((notes_.size() + 1) / 2);
  spacing_ *= 2;
}

void ShownArticle::load(DosTextReader& log, std::int64_t first, std::uint8_t tab_width,
                        LineBuffer& buffer) {
  first_ = first;
  held_ = 0;
  if (telegram_) {
    first_ = 0;
    for (std::string_view text : kTelegramLines)
      fill_line(buffer.data(held_++), text);
    return;
  }
  const std::int64_t note =
      std::min(first / spacing_, static_cast<std::int64_t>(notes_.size()) - 1);
  seek_article(log, notes_[static_cast<std::size_t>(note)]);
  if (pass_over_article(log, first - note * spacing_).ended) return;
  ArticleText text(log);
  for (; held_ < LineBuffer::kLines && first_ + held_ < count_; ++held_) {
    const std::optional<std::string_view> read = text.next_line();
    if (!read) break;
    expand_article_line(*read, tab_width, buffer.data(held_));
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
