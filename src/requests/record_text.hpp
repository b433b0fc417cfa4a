#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "index/article_index.hpp"
#include "platform/dos_text.hpp"

namespace tavrin {

// The record as the user's own files and programs get it (S, | and %f): its header lines, as
// the quote file has them, and its text read afresh from the log (fatal_error(2) when its place
// cannot be set; a telegram has none), Shift-JIS with '\n' ending the lines.
std::string record_sjis(DosTextReader& log, const ArticleRecord& record);
// The text alone.
std::string record_text_sjis(DosTextReader& log, const ArticleRecord& record);

// Shift-JIS text in the locale's codeset (an iconv name), as the viewer shows it: each TAB to
// the next stop of the width (a width of 0 moves no column), every other control byte and
// every byte without a character as the viewer's stand-in, '\n' as it is.
std::string text_in_codeset(std::string_view sjis, std::uint8_t tab_width,
                            std::string_view codeset);

// The file name S offers for the record, "SIG-NUMBER.txt" in Shift-JIS: of the SIG name its
// ASCII letters, digits, '-', '_', '.' and its whole Japanese characters, without dots at its
// start; of the number its digits. One component, no control bytes, never "." or "..";
// "record.txt" when both are empty.
std::string save_name(const ArticleRecord& record);

}  // namespace tavrin
