#include "requests/quote_file.hpp"

#include <optional>

#include "index/article_text.hpp"
#include "platform/fatal_error.hpp"
#include "requests/printf_text.hpp"

namespace tavrin {

namespace {

DosTextWriter create_work_file(const std::string& path) {
  int error = 0;
  std::optional<DosTextWriter> file = DosTextWriter::create_private(path, &error);
  if (!file) fatal_error(kFatalFileNotOpened, FileFailure{path, error, {}});
  return std::move(*file);
}

// A telegram carries no place in the log: there is no text of it to copy.
bool text_in_log(const ArticleRecord& record) {
  return record_kind(record) != RecordKind::telegram;
}

}  // namespace

std::string quote_separator() {
  return std::string(79, '-') + "\n";
}

std::string quote_header(const ArticleRecord& record) {
  return quote_separator() +
         printf_text("SIG:[ %-24.24s ]   NUM:%5s  DATE:%8s  TIME:%8s\nID:%-8s  TITLE:%-s\n",
                     record.sig.c_str(), record.num.c_str(), record.date.c_str(),
                     record.time.c_str(), record.sender_id.c_str(), record.title.c_str()) +
         quote_separator();
}

void copy_article_text(DosTextReader& log, DosTextWriter& out) {
  ArticleText text(log);
  while (std::optional<std::string> piece = text.next_piece())
    out.write(*piece);
}

void write_quote_file(DosTextReader& log, const ArticleRecord& record, const std::string& path) {
  DosTextWriter file = create_work_file(path);
  if (text_in_log(record)) seek_article(log, record);
  file.write(quote_header(record));
  if (text_in_log(record)) copy_article_text(log, file);
  // A quote cut short by a full disk or the file-size limit is not to be shown as whole.
  if (!file.close()) fatal_error(kFatalFileNotOpened, FileFailure{path, file.error(), {}});
}

void write_article_file(DosTextReader& log, const ArticleRecord& record, const std::string& path) {
  DosTextWriter file = create_work_file(path);
  if (text_in_log(record)) {
    seek_article(log, record);
    copy_article_text(log, file);
  }
  if (!file.close()) fatal_error(kFatalFileNotOpened, FileFailure{path, file.error(), {}});
}

}  // namespace tavrin
