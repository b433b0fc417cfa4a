#include "shell/command_line.hpp"

#include <getopt.h>

#include <optional>

namespace tavrin {

namespace {

// Above every byte, so that a value never reads as a short option.
enum Option : int { kOptionHelp = 0x100, kOptionVersion, kOptionExport };

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kOptionHelp},
    {"version", no_argument, nullptr, kOptionVersion},
    {"export", required_argument, nullptr, kOptionExport},
    {nullptr, 0, nullptr, 0},
};

CommandLine wrong(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::wrong;
  line.error = std::move(error);
  return line;
}

std::string long_name_of(int value) {
  for (const option& o : kLongOptions) {
    if (o.name != nullptr && o.val == value) return o.name;
  }
  return {};
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return CommandLine{};
  // getopt_long reorders the pointers, never the strings: they are copies.
  std::string program_name = "tavrin";
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  argv.push_back(program_name.data());
  for (std::string& a : copies)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size()) - 1;

  // The messages are the program's own, written where the run writes its errors.
  opterr = 0;
  optind = 0;  // glibc: start afresh, as for a new argument vector
  // The options that do not end the reading, by the last that gave them.
  std::optional<ExportFormat> export_format;
  for (;;) {
    // ':' first: a missing argument is told from an unknown option.
    const int c = getopt_long(argc, argv.data(), ":", kLongOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case kOptionHelp: {
        CommandLine line;
        line.action = CommandLine::Action::help;
        return line;
      }
      case kOptionVersion: {
        CommandLine line;
        line.action = CommandLine::Action::version;
        return line;
      }
      case kOptionExport: {
        const std::string format = optarg;
        if (format == "jsonl") {
          export_format = ExportFormat::jsonl;
        } else if (format == "text") {
          export_format = ExportFormat::text;
        } else {
          return wrong("invalid argument '" + format +
                       "' for '--export' (valid arguments: 'jsonl', 'text')");
        }
        break;
      }
      case ':':
        return wrong("option '--" + long_name_of(optopt) + "' requires an argument");
      default: {
        const std::string given = argv[static_cast<std::size_t>(optind - 1)];
        if (optopt >= kOptionHelp) {
          return wrong("option '--" + long_name_of(optopt) + "' doesn't allow an argument");
        }
        if (optopt != 0)
          return wrong(std::string("invalid option -- '") + static_cast<char>(optopt) + "'");
        return wrong("unrecognized option '" + given + "'");
      }
    }
  }
  CommandLine line;
  line.action = CommandLine::Action::run;
  for (int i = optind; i < argc; ++i)
    line.log_names.emplace_back(argv[static_cast<std::size_t>(i)]);
  if (export_format) {
    if (line.log_names.empty()) return wrong("option '--export' needs a log to read");
    line.action = CommandLine::Action::exports;
    line.export_format = *export_format;
    return line;
  }
  if (line.log_names.empty()) return CommandLine{};
  return line;
}

}  // namespace tavrin
