#pragma once

#include <string>

#include "index/article_index.hpp"
#include "platform/dos_text.hpp"

namespace tavrin {

// A line of 79 '-' and its newline, before and after the header.
std::string quote_separator();

// The separator, the two header lines of the record and the separator again.
std::string quote_header(const ArticleRecord& record);

// Copies the article's text from the log's current position up to its end (ArticleText).
void copy_article_text(DosTextReader& log, DosTextWriter& out);

// The work file the editor shows beside a response: the quote header and the article's text.
// fatal_error(3) when it cannot be created, fatal_error(2) when the article's place in the
// log cannot be set.
void write_quote_file(DosTextReader& log, const ArticleRecord& record, const std::string& path);

// The same work file holding the article's text alone, for the ISH decoder.
void write_article_file(DosTextReader& log, const ArticleRecord& record, const std::string& path);

}  // namespace tavrin
