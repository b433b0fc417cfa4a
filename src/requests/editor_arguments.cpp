/*
 * Builds the argument list for an editor that gets a file to type in and perhaps a second one
 * beside it. add_file adds one file with its line option before or after it, using line_option and
 * file_argument for the words themselves. editor_arguments decides the order of the files and
 * which of them get an option.
 */
#include "requests/editor_arguments.hpp"

namespace tavrin {

namespace {

void add_file(std::vector<std::string>& arguments, const EditorFile& file, std::string_view l_opt,
              bool option_before, bool with_option) {
  // Without an option text or a known line, the file goes in alone.
  const bool option = with_option && !l_opt.empty() && file.line.has_value();
  if (option && option_before) arguments.push_back(line_option(l_opt, *file.line));
  arguments.push_back(file_argument(file.path));
  if (option && !option_before) arguments.push_back(line_option(l_opt, *file.line));
}

}  // namespace

std::string line_option(std::string_view l_opt, std::int64_t line) {
  return std::string(l_opt) + std::to_string(line);
}

std::string file_argument(const std::string& path) {
  if (!path.empty() && (path.front() == '+' || path.front() == '-')) return "./" + path;
  return path;
}

std::vector<std::string> editor_arguments(const EditorFiles& files, std::string_view l_opt,
                                          bool old_order, EditorFamily family) {
  std::vector<std::string> arguments;
  if (old_order) {
    if (files.beside && files.old_order_beside_first)
      add_file(arguments, *files.beside, l_opt, false, true);
    add_file(arguments, files.typed, l_opt, false, true);
    if (files.beside && !files.old_order_beside_first)
      add_file(arguments, *files.beside, l_opt, false, true);
    return arguments;
  }
  // With "+", a typed file a at 5 and b at 9 beside it, per_file gives "+5 a +9 b", another family
  // "+5 a b", and the old order above "a +5 b +9".
  const bool per_file = family == EditorFamily::per_file;
  add_file(arguments, files.typed, l_opt, true, true);
  if (files.beside) add_file(arguments, *files.beside, l_opt, true, per_file);
  return arguments;
}

}  // namespace tavrin
