/*
 * Runs a child program on one log record: the ISH decoder, or one of the user's two command lines.
 * The record's text reaches the child through the run's work file, which is written before its
 * path is fetched and before setup.lend starts the child. A command line with placeholders gets
 * its values twice over, from one list: as positional parameters and as quoted text inside the
 * command.
 */
#include "requests/decoder_and_commands.hpp"

#include <string>
#include <vector>

#include "requests/command_placeholders.hpp"
#include "requests/quote_file.hpp"
#include "requests/record_text.hpp"

namespace tavrin {

ChildRun extract_ish(const WriterSetup& setup, DosTextReader& log, const ArticleRecord& record) {
  write_article_file(log, record, setup.work_files);
  const std::string& file = quote_file_for_child(setup.work_files, setup.paths.quote_file);
  return {setup.lend([&] { return run_child("ISH", {file}); }), "", "ISH"};
}

ChildRun run_user_command(const WriterSetup& setup, DosTextReader& log, const ArticleRecord& record,
                          int which) {
  const std::string& command = which == 0 ? setup.config.user1 : setup.config.user2;
  ChildRun run{{}, which == 0 ? "USER=" : "USER2=", first_word(command)};
  if (command.find('%') == std::string::npos) {
    run.outcome = setup.lend([&] { return run_command_line(command); });
    return run;
  }
  const ShellText shell = shell_text_of(command);
  const auto in_codeset = [&](std::string_view text) {
    return text_in_codeset(text, setup.config.tab_width, setup.codeset);
  };
  // A field as the log's columns hold it, without the blanks that fill its column.
  const auto field = [&](std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // A column of nothing but blanks gives an empty value; substr would throw on npos.
    if (first == std::string_view::npos) return std::string();
    return in_codeset(text.substr(first, text.find_last_not_of(' ') + 1 - first));
  };
  // Each value once, the work file written once, for the parameters and the quoted places.
  const std::string letters = shell.letters();
  std::vector<std::string> values;
  for (char placeholder : letters) {
    switch (placeholder) {
      case 'f':
        // The write comes first, since quote_file_for_child ends the run unless the name leads to
        // the file just written.
        write_bytes_file(in_codeset(record_text_sjis(log, record)), setup.work_files);
        values.push_back(quote_file_for_child(setup.work_files, setup.paths.quote_file));
        break;
      case 's':
        values.push_back(field(record.sig));
        break;
      case 'n':
        values.push_back(field(record.num));
        break;
      case 'N':
        values.push_back(arithmetic_number(record.num));
        break;
      case 'i':
        values.push_back(field(record.sender_id));
        break;
      default:
        values.push_back(setup.log_path);
        break;
    }
  }
  std::vector<std::string> parameters;
  // values runs parallel to letters: with letters "nf", an 'f' is found at 1 and takes values[1].
  // The order of shell.placeholders decides which parameter is $1.
  for (char placeholder : shell.placeholders)
    parameters.push_back(values[letters.find(placeholder)]);
  const std::string text = command_text(shell, values, letters);
  run.outcome = setup.lend([&] { return run_command_line(text, parameters); });
  return run;
}

}  // namespace tavrin
