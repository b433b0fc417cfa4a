#include "requests/decoder_and_commands.hpp"

#include "requests/quote_file.hpp"

namespace tavrin {

ChildRun extract_ish(const WriterSetup& setup, DosTextReader& log, const ArticleRecord& record) {
  write_article_file(log, record, setup.work_files);
  const std::string& file = quote_file_for_child(setup.work_files, setup.paths.quote_file);
  return {setup.lend([&] { return run_child("ISH", {file}); }), "", "ISH"};
}

ChildRun run_user_command(const WriterSetup& setup, int which) {
  const std::string& command = which == 0 ? setup.config.user1 : setup.config.user2;
  return {setup.lend([&] { return run_command_line(command); }),
          which == 0 ? "USER=" : "USER2=", first_word(command)};
}

}  // namespace tavrin
