#include "requests/upload_scripts.hpp"

#include "index/threads.hpp"
#include "requests/host_text.hpp"
#include "requests/printf_text.hpp"
#include "requests/time_stamp.hpp"
#include "text/prefix_match.hpp"

namespace tavrin {

namespace {

// Of all scripts the response alone carries a control byte: Ctrl-W right before "Re:".
constexpr char kCtrlW = 0x17;

// The title a reply gets after its own "Re:": the record's reply prefixes taken off its
// start, so that a reply to "Re: X" is "Re:X" and not "Re:Re: X". A title without them stays
// as it is, blanks and all.
std::string answered_title(std::string_view title) {
  const std::string_view answered = title_without_replies(title);
  const std::size_t start =
      answered.empty() ? title.size() : static_cast<std::size_t>(answered.data() - title.data());
  // Blanks alone before the text, half-width or full-width ("\x81\x40"), are no prefix.
  std::string_view before = title.substr(0, start);
  while (!before.empty()) {
    if (before.front() == ' ') {
      before.remove_prefix(1);
    } else if (before.starts_with("\x81\x40")) {
      before.remove_prefix(2);
    } else {
      return std::string(title.substr(start));
    }
  }
  return std::string(title);
}

}  // namespace

ScriptHead reply_script(const ArticleRecord& record) {
  const std::string sig = host_text(record.sig);
  const std::string title = answered_title(host_text(record.title));
  if (!record.extra.empty()) {
    return {ScriptKind::response,
            printf_text(";%s\nR\n%s\n", sig.c_str(), host_text(record.num).c_str()) + kCtrlW +
                printf_text("Re:%s\n\n\n\n", title.c_str()),
            4};
  }
  if (prefix_match(record.sig, kMailMarker)) {
    return {ScriptKind::mail_reply,
            printf_text("M\nW\n%s\nY\nN\nRe:%s\n\n\n\n", host_word(record.sender_id).c_str(),
                        title.c_str()),
            6};
  }
  return {ScriptKind::sig_reply, printf_text(";%s\nW\nRe:%s\n\n\n\n", sig.c_str(), title.c_str()),
          3};
}

// Here the offset is the line of the blank brackets itself, not the one after it: five lines come
// before it in a mail, two in a topic.
ScriptHead message_script(std::string_view name, std::string_view recipient) {
  if (prefix_match(name, kMailMarker)) {
    const std::string to = host_word(recipient);
    return {ScriptKind::new_mail, printf_text("M\nW\n%s\nY\nN\n[    ]\n\n\n\n", to.c_str()), 5};
  }
  const std::string sig = host_text(name);
  return {ScriptKind::new_topic, printf_text(";%s\nW\n[    ]\n\n\n\n", sig.c_str()), 2};
}

std::string script_tail(const LocalDateTime& now, std::string_view handle) {
  return time_stamp_line(now, handle) + "^\nY\n;\n";
}

EditorFiles reply_editor_files(std::string_view l_opt, bool res_open_log,
                               const std::string& script_file, std::int64_t editor_line,
                               const std::string& quote_file, const std::string& log_path,
                               std::int64_t log_line) {
  EditorFiles files{{script_file, editor_line}, EditorFile{quote_file}};
  // Both settings are needed; with either missing the quote file stays beside the script.
  if (!l_opt.empty() && res_open_log) files.beside = EditorFile{log_path, log_line};
  return files;
}

EditorFiles message_editor_files(std::string_view l_opt, const std::string& log_path,
                                 std::int64_t log_line, const std::string& script_file,
                                 std::int64_t editor_line) {
  EditorFiles files{{script_file, editor_line}, std::nullopt, true};
  if (!l_opt.empty()) files.beside = EditorFile{log_path, log_line};
  return files;
}

}  // namespace tavrin
