#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "index/article_index.hpp"
#include "platform/clock.hpp"
#include "requests/editor_arguments.hpp"

namespace tavrin {

enum class ScriptKind { response, mail_reply, sig_reply, new_mail, new_topic };

// The head of one script with its three empty lines, and where in it the editor is put.
struct ScriptHead {
  ScriptKind kind;
  std::string text;
  int editor_offset;  // the editor line, counted from the script's first line as 0
};

// The reply to a record: to an article of the wide layout (its extra column filled), to a
// mail, or to any other SIG article.
ScriptHead reply_script(const ArticleRecord& record);
// A new mail to recipient when name is the mail marker, else a new topic in the SIG name.
ScriptHead message_script(std::string_view name, std::string_view recipient);

// The last four lines of every script: the time stamp, "^", "Y" and ";".
std::string script_tail(const LocalDateTime& now, std::string_view handle);

// The editor's files after a reply: the script file at the editor line, then the quote file,
// or, with RES_OPEN=LOG and L_OPT., the capture log at the record's line instead.
EditorFiles reply_editor_files(std::string_view l_opt, bool res_open_log,
                               const std::string& script_file, std::int64_t editor_line,
                               const std::string& quote_file, const std::string& log_path,
                               std::int64_t log_line);
// After a new message: the script file at the editor line, and with L_OPT. the capture log at
// its line beside it (the old program gave the log first).
EditorFiles message_editor_files(std::string_view l_opt, const std::string& log_path,
                                 std::int64_t log_line, const std::string& script_file,
                                 std::int64_t editor_line);

}  // namespace tavrin
