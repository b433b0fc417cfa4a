/*
 * Carries out one command on an index record or on a SIG's name and reports the result as a
 * Performed. Each case puts what its callee returns into the matching field: the viewer's record
 * into shown, a writer's text into notice. A command that is refused, or that the switch does not
 * list, returns the default value, with done false.
 */
#include "screens/perform.hpp"

#include "requests/decoder_and_commands.hpp"
#include "requests/responses.hpp"
#include "requests/transfers.hpp"
#include "screens/article_viewer.hpp"
#include "screens/header_box.hpp"
#include "screens/sig_list.hpp"

namespace tavrin {

Performed perform_on_record(Command command, int record, RunContext& run,
                            const RedrawScreen& redraw) {
  // This comes before the index is read, and it also stops the -1 that an empty list gives as its
  // entry.
  if (record < 0 || record >= run.index.article_count) return {};
  const ArticleRecord& r = run.index[record];
  if (command_info(command).refused_on_telegrams && record_kind(r) == RecordKind::telegram) {
    return {};
  }
  switch (command) {
    case Command::view:
      return {true, view_article(run, record)};
    case Command::header_box:
      show_header_box(run, record, redraw);
      return {true};
    case Command::sig_list:
      sig_list_screen(run);
      return {true};
    case Command::response:
      // The -1 only fills shown's place, so that the text reaches notice.
      return {true, -1, compose_response(run, record)};
    case Command::mail:
      return {true, -1, compose_message(run, kMailMarker, r.sender_id, r.line_no)};
    case Command::bmail:
      request_bmail(run, r.sender_id, redraw);
      return {true};
    case Command::new_message:
      return {true, -1, compose_message(run, r.sig, r.sender_id, r.line_no)};
    case Command::download:
      request_download(run, record);
      return {true};
    case Command::ish:
      return {true, -1, extract_ish(run, record)};
    case Command::user_command_1:
    case Command::user_command_2: {
      // The same number picks the setting tested for emptiness and the command that is run.
      const int which = command == Command::user_command_1 ? 0 : 1;
      if ((which == 0 ? run.config.user1 : run.config.user2).empty()) return {};
      return {true, -1, run_user_command(run, which)};
    }
    default:
      return {};
  }
}

Performed perform_on_sig(Command command, std::string_view sig_name, RunContext& run,
                         const RedrawScreen& redraw) {
  switch (command) {
    case Command::new_topic:
      return {true, -1, compose_message(run, sig_name, "", 1)};
    case Command::upload:
      return {true, -1, request_upload(run, sig_name, redraw)};
    default:
      return {};
  }
}

}  // namespace tavrin
