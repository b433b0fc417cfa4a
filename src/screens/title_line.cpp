/*
 * Builds a record's title-list row as fixed-width text, then colours it by cell position. Drawing
 * writes the text in the kind's base colour and ends with the colour pass, which can also run
 * alone over text already there. That pass relies on the field widths of the text, so the two must
 * change together.
 */
#include "screens/title_line.hpp"

#include "console/colours.hpp"
#include "text/fields.hpp"

namespace tavrin {

namespace {

constexpr int kTitleWidth = 42;
constexpr std::string_view kReplyIndent = "  ";

}  // namespace

std::string format_title_line(const ArticleRecord& r, TitleMarks marks) {
  std::string_view date = r.date;
  std::string line;
  line.reserve(kColumns);
  line += field_left(r.sig, 10);
  line += marks.read ? kReadMark : ' ';
  line += '}';
  line += field_right(r.num, 5);
  line += ' ';
  // Drops the first three bytes, so "--/--/--" gives "--/--"; the size test keeps substr from
  // throwing on a shorter date.
  line += field_right(date.size() > 3 ? date.substr(3) : std::string_view{}, 5);
  line += '.';
  line += field_right(r.time, 2);
  line += "h ";
  line += field_left(r.handle, 8);
  line += ' ';
  if (marks.reply) {
    // The indent counts within the 42 cells, so the line keeps its length and a full-width title
    // loses its last two.
    std::string indented(kReplyIndent);
    indented += r.title;
    line += field_left(indented, kTitleWidth);
  } else {
    line += field_left(r.title, kTitleWidth);
  }
  line += ' ';
  return line;
}

TextAttr normal_colour(RecordKind kind) {
  switch (kind) {
    case RecordKind::telegram:
      return colour::kTelegram;
    case RecordKind::mail:
      return colour::kMail;
    default:
      return colour::kSigArticle;
  }
}

TextAttr bar_colour(RecordKind kind) {
  switch (kind) {
    case RecordKind::telegram:
      return colour::kTelegramBar;
    case RecordKind::mail:
      return colour::kMailBar;
    default:
      return colour::kSigArticleBar;
  }
}

void draw_title_line(TextScreen& screen, int row, const ArticleRecord& record,
                     std::uint8_t tab_width, TitleMarks marks) {
  screen.attr = normal_colour(record_kind(record));
  locate(screen, 0, row);
  put_text(screen, format_title_line(record, marks), tab_width);
  restore_title_colours(screen, row, record, marks);
}

void restore_title_colours(TextScreen& screen, int row, const ArticleRecord& record,
                           TitleMarks marks) {
  RecordKind kind = record_kind(record);
  fill_attr(screen, 0, row, kColumns, normal_colour(kind));
  if (kind == RecordKind::sig_article) {
    fill_attr(screen, 0, row, 10, colour::kSigNameCells);
    // The handle starts at 10+2+5+1+5+1+2+2 = 28.
    fill_attr(screen, 28, row, 8, colour::kHandleCells);
  }
  fill_attr(screen, 10, row, 2, colour::kBraceCells);
  // Comes last because the brace's fill covers cells 10 and 11, the mark's included.
  if (marks.read) fill_attr(screen, kReadMarkCell, row, 1, colour::kReadMark);
}

}  // namespace tavrin
