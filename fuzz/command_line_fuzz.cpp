// The command line as a shell passes it, arguments split at NUL bytes: a log's name is one
// of the arguments and never an option unless "--" came before it; a wrong line says what is
// wrong; reading the same line twice gives the same answer.
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "shell/command_line.hpp"

namespace tavrin::fuzz {
namespace {

std::vector<std::string> arguments_of(std::string_view input) {
  std::vector<std::string> arguments;
  if (input.empty()) return arguments;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nul = input.find('\0', start);
    arguments.emplace_back(input.substr(start, nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  return arguments;
}

void check_line(const std::vector<std::string>& arguments) {
  using Action = CommandLine::Action;
  const CommandLine line = parse_command_line(arguments);
  const CommandLine again = parse_command_line(arguments);
  check(
      line.action == again.action && line.log_names == again.log_names && line.error == again.error,
      "the same line read two ways");
  if (arguments.empty()) check(line.action == Action::usage, "no argument and no usage text");
  check((line.action == Action::wrong) == !line.error.empty(), "an error without its message");
  const bool reads_logs = line.action == Action::run || line.action == Action::exports;
  check(reads_logs == !line.log_names.empty(), "logs to read only when running or exporting");
  if (!reads_logs) return;

  // Every name is an argument, in the order given, and no option unless after "--" (or "-").
  std::size_t at = 0;
  bool after_double_dash = false;
  for (const std::string& name : line.log_names) {
    bool given = false;
    for (; at < arguments.size(); ++at) {
      const std::string& a = arguments[at];
      if (a == name && (after_double_dash || a == "-" || !a.starts_with("-"))) {
        given = true;
        ++at;
        break;
      }
      if (a == "--") after_double_dash = true;
    }
    check(given, "a log name that was not an argument, or out of their order");
    check(after_double_dash || name == "-" || !name.starts_with("-"),
          "an option taken for a log name");
  }
}

}  // namespace
}  // namespace tavrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin::fuzz;
  check_line(arguments_of(bytes_of(data, size)));
  return 0;
}
