#pragma once

#include <string>
#include <string_view>

#include "index/article_index.hpp"
#include "platform/dos_text.hpp"
#include "platform/work_directory.hpp"

namespace tavrin {

// A line of 79 '-' and its newline, before and after the header.
std::string quote_separator();

// The separator, the two header lines of the record and the separator again.
std::string quote_header(const ArticleRecord& record);

// The work file the editor shows beside a response, made anew in the run's directory: the quote
// header and the article's text. fatal_error(3) when it cannot be created or written whole,
// fatal_error(2) when the article's place in the log cannot be set.
void write_quote_file(DosTextReader& log, const ArticleRecord& record, const WorkDirectory& work);

// The same work file holding the article's text alone, for the ISH decoder.
void write_article_file(DosTextReader& log, const ArticleRecord& record, const WorkDirectory& work);

// The same work file holding bytes as they stand, for the user's own programs (text in the
// locale's codeset, LF ending its lines); fatal_error(3) when it cannot be written whole.
void write_bytes_file(std::string_view bytes, const WorkDirectory& work);

// The quote file's path as a child program is given it, once it is sure still to lead to the
// file the run wrote; fatal_error(3) when the run's directory was moved away meanwhile.
const std::string& quote_file_for_child(const WorkDirectory& work, const std::string& path);

}  // namespace tavrin
