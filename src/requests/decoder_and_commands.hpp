#pragma once

#include "index/article_index.hpp"
#include "platform/dos_text.hpp"
#include "requests/writer_setup.hpp"

namespace tavrin {

// I: copies the article's text into the quote file and runs the ISH decoder on it.
ChildRun extract_ish(const WriterSetup& setup, DosTextReader& log, const ArticleRecord& record);

// HOME/CLR (which 0) and SHIFT+HOME/CLR (which 1): the USER= or USER2= command line through
// the shell. Its placeholders (shell_text_of) name the record's values as parameters of the
// shell's: %f the work file that then holds the record's text in the locale's codeset, %s,
// %n and %i the SIG name, the number and the sender ID in that codeset (control bytes as
// their stand-ins, the blanks that fill their columns left out), %l the log's path. A setting
// without a % runs as it stands.
ChildRun run_user_command(const WriterSetup& setup, DosTextReader& log, const ArticleRecord& record,
                          int which);

}  // namespace tavrin
