/*
 * Fills the run's one work file, kTmpFileName, with a record's quote, its bare text or ready-made
 * bytes, and checks its name before a child is given the path. Each writer creates the file anew,
 * so it holds only what the last one wrote. A failure to create or close it ends in fatal_error
 * rather than in a return value.
 */
#include "requests/quote_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "common/config.hpp"
#include "index/article_text.hpp"
#include "platform/fatal_error.hpp"
#include "platform/write_all.hpp"
#include "requests/printf_text.hpp"

namespace tavrin {

namespace {

DosTextWriter create_work_file(const WorkDirectory& work) {
  FileFailure failure;
  std::optional<DosTextWriter> file = work.create_file(kTmpFileName, failure);
  if (!file) fatal_error(kFatalFileNotOpened, failure);
  return std::move(*file);
}

// A quote cut short by a full disk or the file-size limit is not to be shown as whole.
void close_work_file(DosTextWriter& file, const WorkDirectory& work) {
  if (!file.close()) {
    fatal_error(kFatalFileNotOpened, FileFailure{work.file(kTmpFileName), file.error(), {}});
  }
}

}  // namespace

std::string quote_separator() {
  return std::string(79, '-') + "\n";
}

std::string quote_header(const ArticleRecord& record) {
  // Widths count bytes: the SIG name is padded or cut to 24, a number "42" is right-aligned as "
  // 42", and the title goes in at its full length.
  return quote_separator() +
         printf_text("SIG:[ %-24.24s ]   NUM:%5s  DATE:%8s  TIME:%8s\nID:%-8s  TITLE:%-s\n",
                     record.sig.str().c_str(), record.num.str().c_str(), record.date.str().c_str(),
                     record.time.str().c_str(), record.sender_id.str().c_str(),
                     record.title.str().c_str()) +
         quote_separator();
}

void write_quote_file(DosTextReader& log, const ArticleRecord& record, const WorkDirectory& work) {
  DosTextWriter file = create_work_file(work);
  ArticleText text(log, record);
  text.seek();  // a record whose place is lost leaves the file empty
  file.write(quote_header(record));
  text.write_rest(file);
  close_work_file(file, work);
}

void write_article_file(DosTextReader& log, const ArticleRecord& record,
                        const WorkDirectory& work) {
  DosTextWriter file = create_work_file(work);
  ArticleText(log, record).write_rest(file);
  close_work_file(file, work);
}

void write_bytes_file(std::string_view bytes, const WorkDirectory& work) {
  FileFailure failure;
  const int fd = work.create_descriptor(kTmpFileName, failure);
  if (fd < 0) fatal_error(kFatalFileNotOpened, failure);
  // errno is saved before close can change it, and an error from close counts only when the write
  // had none, so the first cause is reported.
  int error = write_all(fd, bytes) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) fatal_error(kFatalFileNotOpened, FileFailure{work.file(kTmpFileName), error, {}});
}

const std::string& quote_file_for_child(const WorkDirectory& work, const std::string& path) {
  if (!work.path_still_names(kTmpFileName)) {
    fatal_error(kFatalFileNotOpened,
                FileFailure{path, 0, "no longer names the file this run wrote"});
  }
  // This is the caller's own string, so the reference lasts only as long as path does.
  return path;
}

}  // namespace tavrin
