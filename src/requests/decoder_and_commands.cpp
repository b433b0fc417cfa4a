#include "requests/decoder_and_commands.hpp"

#include "requests/quote_file.hpp"

namespace tavrin {

ChildRun extract_ish(const WriterSetup& setup, DosTextReader& log, const ArticleRecord& record) {
  const std::string& file = setup.paths.quote_file;
  write_article_file(log, record, file);
  return {setup.lend([&] { return run_child("ISH", {file}); }), "", "ISH"};
}

ChildRun run_user_command(const WriterSetup& setup, int which) {
  const std::string& command = which == 0 ? setup.config.user1 : setup.config.user2;
  return {setup.lend([&] { return run_command_line(command); }),
          which == 0 ? "USER=" : "USER2=", first_word(command)};
}

}  // namespace tavrin
