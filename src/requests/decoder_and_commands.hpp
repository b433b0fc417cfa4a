#pragma once

#include "index/article_index.hpp"
#include "platform/dos_text.hpp"
#include "requests/writer_setup.hpp"

namespace tavrin {

// I: copies the article's text into the quote file and runs the ISH decoder on it.
ChildRun extract_ish(const WriterSetup& setup, DosTextReader& log, const ArticleRecord& record);

// HOME/CLR (which 0) and SHIFT+HOME/CLR (which 1): the USER= or USER2= command line through
// the shell.
ChildRun run_user_command(const WriterSetup& setup, int which);

}  // namespace tavrin
