#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "index/article_index.hpp"
#include "platform/dos_text.hpp"
#include "requests/writer_setup.hpp"

namespace tavrin {

// R: quotes the record into the quote file, appends the reply script of its kind to the
// upload script file and runs the editor on the script, beside the quote or the log. While
// another run's editor has the file the run waits (WriterSetup::wait_while_edited); nothing
// is written, and nothing comes back, when the user gave up.
std::optional<ChildRun> compose_response(const WriterSetup& setup, DosTextReader& log,
                                         const ArticleRecord& record);

// E and M: appends a new topic in the SIG name, or a new mail to recipient when name is the
// mail marker, and runs the editor on it, beside the log at line log_line when L_OPT. is set.
// The wait as after R.
std::optional<ChildRun> compose_message(const WriterSetup& setup, std::string_view name,
                                        std::string_view recipient, std::int64_t log_line);

}  // namespace tavrin
