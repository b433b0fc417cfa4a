#include "requests/decoder_and_commands.hpp"

#include "requests/quote_file.hpp"

namespace tavrin {

void extract_ish(RunContext& context, int index) {
  write_article_file(context.log, context.index[index], context.work_files);
  const std::string& file = quote_file_for_child(context.work_files, context.paths.quote_file);
  on_child_screen(context, [&] { return run_child("ISH", {file}); });
}

void run_user_command(RunContext& context, int which) {
  const std::string& command = which == 0 ? context.config.user1 : context.config.user2;
  on_child_screen(context, [&] { return run_command_line(command); });
}

}  // namespace tavrin
