#include "shell/program.hpp"

#include <optional>

#include "common/banner.hpp"
#include "common/config.hpp"
#include "common/names.hpp"
#include "common/run_paths.hpp"
#include "console/console_modes.hpp"
#include "console/terminal_console.hpp"
#include "index/log_parser.hpp"
#include "platform/exit_handlers.hpp"
#include "platform/fatal_error.hpp"
#include "platform/file_names.hpp"
#include "platform/signals.hpp"
#include "screens/title_list.hpp"
#include "shell/loading.hpp"
#include "shell/messages.hpp"
#include "shell/screens_of_run.hpp"

namespace tavrin {

namespace {

// Everything the run holds, one of each, for as long as the run lasts.
struct RunState {
  TextScreen screen;
  KeyAssignments keys;
  ExitHandlers handlers;
  Config config;
  DerivedNames names;
  RunPaths paths;
  ArticleIndex index;
  std::optional<DosTextReader> log;
};

void give_back(RunState& run, ConsolePort& console, DriverPort& driver) {
  run.log.reset();
  driver_set_back(driver, 0);
  driver_set_click(driver, 0);
  console.finish(run.screen);
}

// From the configuration on; returns when the user leaves the title list.
void interactive_run(RunState& run, ConsolePort& console, DriverPort& driver,
                     const ProgramEnvironment& environment) {
  run.names = make_derived_names(environment.arguments.front(), environment.current_directory,
                                 environment.executable_path);
  if (!read_config(run.config, run.names.config_file_name, run.names.start_directory, driver)) {
    console.write_stream(run.screen, messages::kConfigMissing);
    return;
  }
  switch (console.kind()) {
    case TerminalKind::not_a_terminal:
      console.write_error(messages::kNotATerminal);
      return;
    case TerminalKind::dumb:
      console.write_error(messages::kDumbTerminal);
      return;
    case TerminalKind::terminal:
      break;
  }
  if (!terminal_fits(console)) {
    console.write_stream(run.screen, kTooSmallMessage);
    return;
  }
  run.paths = make_run_paths(run.config, run.names);
  set_work_files_for_signals(run.paths.quote_file, run.paths.sig_list, "");
  const std::uint8_t tab = run.config.tab_width;
  draw_banner(run.screen, run.names, tab);
  console.present(run.screen);
  run.log = open_capture_log(run.names);
  draw_loading_message(run.screen, tab);
  console.present(run.screen);
  parse_capture_log(
      *run.log, ParseSettings{run.paths.sig_list, run.paths.id_file, run.config.teleg}, run.index);
  if (run.index.article_count == 0 && !run.index.sig_file_has_entries) {
    fatal_error(kFatalNothingFound);
  }
  if (run.index.article_count == 0) show_empty_index(run.index);

  title_list_loop(run.screen, console, run.index, run.config);

  draw_farewell(run.screen, console, tab);
  give_back(run, console, driver);
}

}  // namespace

int run(const ProgramEnvironment& environment, ConsolePort& console, DriverPort& driver) {
  install_run_signals();
  RunState run;
  read_console_state(run.screen, console);
  install_key_table(run.keys, console, run.handlers);
  run.handlers.add([&run] { remove_work_files(run.config); });

  try {
    if (environment.arguments.empty()) {
      write_usage(run.screen, console);
    } else {
      interactive_run(run, console, driver, environment);
    }
  } catch (const FatalError& error) {
    show_fatal_message(run.screen, console, run.names, error.code);
    give_back(run, console, driver);
  } catch (const RunInterrupted&) {
    clear_screen(run.screen);
    cursor_on(run.screen);
    fkey_line_on(run.screen);
    locate(run.screen, 0, 1);
    set_console_attr(run.screen, console, kWhite);
    give_back(run, console, driver);
  }
  run.handlers.run();
  restore_run_signals();
  return 0;
}

int run_program(int argc, char** argv) {
  ProgramEnvironment environment;
  for (int i = 1; i < argc; ++i)
    environment.arguments.emplace_back(argv[i]);
  environment.current_directory = current_directory_prefix();
  environment.executable_path = executable_path(argc > 0 ? argv[0] : nullptr);
  TerminalConsole console;
  AbsentDriver driver;
  return run(environment, console, driver);
}

}  // namespace tavrin
