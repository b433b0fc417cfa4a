#include "requests/decoder_and_commands.hpp"

#include "common/editor_choice.hpp"
#include "requests/child_notice.hpp"
#include "requests/quote_file.hpp"

namespace tavrin {

std::string extract_ish(RunContext& context, int index) {
  const std::string& file = context.paths.quote_file;
  write_article_file(context.log, context.index[index], file);
  const ChildOutcome outcome = on_child_screen(context, [&] { return run_child("ISH", {file}); });
  return child_notice(outcome, "", "ISH", Appended::nothing);
}

std::string run_user_command(RunContext& context, int which) {
  const std::string& command = which == 0 ? context.config.user1 : context.config.user2;
  const ChildOutcome outcome = on_child_screen(context, [&] { return run_command_line(command); });
  return child_notice(outcome, which == 0 ? "USER=" : "USER2=", first_word(command),
                      Appended::nothing);
}

}  // namespace tavrin
