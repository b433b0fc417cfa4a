#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "index/article_index.hpp"
#include "platform/dos_text.hpp"
#include "platform/file_copy.hpp"
#include "platform/file_failure.hpp"
#include "requests/writer_setup.hpp"

namespace tavrin {

// The file that a name typed in the prompt names (Shift-JIS, as the field gives it), in the
// locale's codeset: relative to the current directory, a leading "~/" in the home directory.
std::string typed_path(std::string_view typed, std::string_view codeset);

// Where S writes: the file that the name typed names, or, when that is a directory (or the
// name ends in "/"), the name offered (Shift-JIS, one component) in it. shown is the name as
// the notices give it, Shift-JIS.
struct SaveTarget {
  std::string path;
  std::string shown;
};
SaveTarget save_target(std::string_view typed, std::string_view offered, std::string_view codeset);

// Tab in S's prompt, given the file name typed before the point (Shift-JIS): rest, what goes
// on from it to the longest start that all the names there beginning so share (the whole of
// the one name that does, with "/" after a directory's; empty when none goes further), and
// names, those names themselves, without their directory, in the order of their bytes in the
// locale. Names without a Shift-JIS form are passed over.
struct Completion {
  std::string rest;
  std::vector<std::string> names;
};
Completion complete_file_name(std::string_view before, std::string_view codeset);

// What S came to: the file written, one there already (not replaced with Existing::keep), or
// the failure, the file as it was.
struct SavedRecord {
  WholeWrite result = WholeWrite::failed;
  FileFailure failure;
};

// S: the record's header lines and text (record_sjis) written whole into the file at path, in
// the locale's codeset as the viewer shows them (text_in_codeset), or, when the name ends in
// ".sjis" (any case), as the quote file holds them: Shift-JIS, CR LF. A file made is the
// user's alone (0600): mails are private. Existing::append adds the record after the end of
// the file that is there.
SavedRecord save_record(const WriterSetup& setup, DosTextReader& log, const ArticleRecord& record,
                        const std::string& path, Existing existing);

// |: the command typed (Shift-JIS, as the field gives it; run in the locale's codeset) through
// the shell, the record's header lines and text in the locale's codeset on its standard input
// (from the work file, which holds them while it runs).
ChildRun pipe_record(const WriterSetup& setup, DosTextReader& log, const ArticleRecord& record,
                     std::string_view typed_command);

}  // namespace tavrin
