#include "shell/program.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "common/config.hpp"
#include "common/editor_choice.hpp"
#include "common/line_buffer.hpp"
#include "common/names.hpp"
#include "common/prompt_history.hpp"
#include "common/read_marks.hpp"
#include "common/run_paths.hpp"
#include "console/colours.hpp"
#include "console/console_modes.hpp"
#include "console/terminal_console.hpp"
#include "index/record_identity.hpp"
#include "index/record_list.hpp"
#include "platform/child_process.hpp"
#include "platform/exit_handlers.hpp"
#include "platform/fatal_error.hpp"
#include "platform/file_names.hpp"
#include "platform/signals.hpp"
#include "platform/work_directory.hpp"
#include "screens/banner.hpp"
#include "screens/command.hpp"
#include "screens/notices.hpp"
#include "screens/run_context.hpp"
#include "screens/title_list.hpp"
#include "shell/command_line.hpp"
#include "shell/loading.hpp"
#include "shell/messages.hpp"
#include "shell/run_end.hpp"
#include "text/sjis.hpp"
#include "text/stream_codeset.hpp"

namespace tavrin {

namespace {

// Everything the run holds, one of each, for as long as the run lasts.
struct RunState {
  TextScreen screen;
  InputModes modes;
  ExitHandlers handlers;
  Config config;
  // The first log's names; a fatal error's message names the log it is about.
  DerivedNames names;
  // Until the configuration is read, the work files have their default names.
  RunPaths paths = make_run_paths(Config{}, DerivedNames{});
  // Every log, and the records of them all.
  RunLogs logs;
  RecordList index;
  std::optional<WorkDirectory> work_directory;
  LineBuffer lines;
  std::optional<ReadMarks> marks;  // none with MARKS=OFF
  std::optional<PromptHistory> history;
  bool config_read = false;  // the driver may hold settings from it
  bool screen_taken = false;
  int status = kExitSuccess;
};

// Before the screen is taken, the terminal must be one to draw on.
bool terminal_usable(ConsolePort& console) {
  switch (console.kind()) {
    case TerminalKind::not_a_terminal:
      console.write_error(in_language({messages::kNotATerminal, messages::kNotATerminalJapanese},
                                      console.japanese()));
      return false;
    case TerminalKind::dumb:
      if (const std::string note = console.terminal_note(); !note.empty()) {
        console.write_error(
            std::string(messages::kTerminfoBefore) + note +
            std::string(in_language({messages::kTerminfoAfter, messages::kTerminfoAfterJapanese},
                                    console.japanese())));
      } else {
        console.write_error(in_language({messages::kDumbTerminal, messages::kDumbTerminalJapanese},
                                        console.japanese()));
      }
      return false;
    case TerminalKind::terminal:
      break;
  }
  if (!terminal_fits(console)) {
    console.write_error(too_small_message(console));
    return false;
  }
  return true;
}

// A wrong command line: what is wrong, and where to read what is right.
void write_command_line_error(ConsolePort& console, const std::string& error) {
  console.write_error("tavrin: " + console.sjis_from_terminal(error) + "\n");
  console.write_error(messages::kTryHelp);
}

// Each line of the configuration that gave no setting, on standard error.
void write_config_problems(ConsolePort& console, const std::string& path,
                           const std::vector<ConfigProblem>& problems) {
  for (const ConfigProblem& problem : problems) {
    const std::string place = path + ":" + std::to_string(problem.line) + ": ";
    console.write_error("tavrin: " + console.sjis_from_terminal(place) +
                        (console.japanese() ? problem.reason_japanese
                                            : console.sjis_from_terminal(problem.reason)) +
                        "\n");
  }
}

// Reads the first configuration that opens; false, after the message that lists every place
// looked in with the reason it gave, when none does.
bool read_first_config(RunState& run, ConsolePort& console, DriverPort& driver,
                       const ProgramEnvironment& environment) {
  std::vector<std::pair<std::string, int>> tried;
  for (const std::string& path : config_candidates(environment, run.names.config_file_name)) {
    int error = 0;
    std::vector<ConfigProblem> problems;
    if (read_config(run.config, path, run.names.start_directory, driver, &error, &problems)) {
      write_config_problems(console, path, problems);
      return true;
    }
    tried.emplace_back(path, error);
  }
  std::string text(messages::kConfigMissing);
  text += in_language({messages::kConfigLookedFor, messages::kConfigLookedForJapanese},
                      console.japanese());
  for (const auto& [path, error] : tried) {
    text += "  " + console.sjis_from_terminal(FileFailure{path, error, {}}.text());
    text += '\n';
  }
  console.write_error(text);
  return false;
}

// The names of the logs named, each in the terminal's codeset as typed and in Shift-JIS as
// shown.
std::vector<DerivedNames> names_of_logs(const std::vector<std::string>& arguments,
                                        const ProgramEnvironment& environment,
                                        const ConsolePort& console) {
  std::vector<DerivedNames> names;
  for (const std::string& argument : arguments) {
    names.push_back(
        make_derived_names(argument, environment.current_directory, environment.executable_path));
    // The name arrives in the terminal's codeset; the file is still opened by its own bytes.
    names.back().log_display_name = console.sjis_from_terminal(names.back().log_file_name);
  }
  return names;
}

// Reads the logs; a fatal error's message then names the log that failed.
LoadedLogs read_logs_naming_failure(RunState& run, DosTextReader first,
                                    const std::vector<DerivedNames>& names, DosTextWriter* sig_list,
                                    const LoadingDisplay* display) {
  int failed = 0;
  try {
    return read_logs(std::move(first), names, run.config, sig_list, display, failed);
  } catch (const FatalError&) {
    run.names = names[static_cast<std::size_t>(failed)];
    throw;
  }
}

// The records of every log with their handles, as one list.
RecordList records_of_logs(LoadedLogs& loaded) {
  std::vector<std::string> id_files;
  for (const RunLog& log : loaded.logs)
    id_files.push_back(log.paths.id_file);
  resolve_handles_of_logs(loaded.indexes, id_files);
  return RecordList(std::move(loaded.indexes));
}

// The same; fatal error 4 when the logs hold neither a record nor a SIG header line.
RecordList list_of_logs(LoadedLogs& loaded, const std::vector<DerivedNames>& names) {
  RecordList list = records_of_logs(loaded);
  if (list.article_count == 0 && !list.sig_file_has_entries()) {
    if (names.size() == 1) {
      fatal_error(kFatalNothingFound,
                  FileFailure{names[0].log_argument, 0, std::string(messages::kNothingInLog)});
    }
    fatal_error(kFatalNothingFound, std::string(messages::kNothingInLogs));
  }
  return list;
}

// The logs that were cut or written anew since they were read.
std::vector<int> changed_logs(RunLogs& logs) {
  std::vector<int> changed;
  for (int log = 0; log < logs.count(); ++log) {
    if (log_changed(logs[log])) changed.push_back(log);
  }
  return changed;
}

// Every log read again, as at start, when one was cut shorter or written anew (a capture
// started again over the same name): the records' offsets and the SIG list were those of
// the bytes that stood there before. The notice that says so; empty when no log changed.
std::string reread_changed_logs(RunState& run, RunContext& context,
                                const std::vector<DerivedNames>& names) {
  const std::vector<int> changed = changed_logs(run.logs);
  if (changed.empty()) return {};
  std::string notice(last_component(run.logs[changed.front()].names.log_display_name));
  if (changed.size() > 1) {
    notice += messages::kCutLogsBefore;
    notice += std::to_string(changed.size());
    notice += messages::kCutLogsAfter;
  }
  notice += ' ';
  notice += messages::kLogsReread;

  FileFailure failure;
  std::optional<DosTextWriter> sig_list =
      run.work_directory->create_file(kSigListFileName, failure);
  if (!sig_list) fatal_error(kFatalFileNotOpened, failure);
  LoadedLogs loaded =
      read_logs_naming_failure(run, open_capture_log(names[0]), names, &*sig_list, nullptr);
  if (!sig_list->close()) {
    fatal_error(kFatalFileNotOpened, FileFailure{run.paths.sig_list, sig_list->error(), {}});
  }
  context.records_cut_at =
      cut_logs_notice(loaded.indexes, loaded.logs).empty() ? 0 : run.config.max_records;
  for (RunLog& log : loaded.logs)
    place_work_files(log.paths, run.work_directory->path());
  // A log written anew may hold nothing yet: the list of an empty log stands then.
  RecordList list = records_of_logs(loaded);
  if (list.article_count == 0) {
    show_empty_index(list.log_index(0));
    list.count();
  }
  context.record_moves.push_back(records_moved(run.index, list));
  run.index = std::move(list);
  run.logs = RunLogs(std::move(loaded.logs));
  if (loaded.kept_reader) run.logs.keep_reader(0, std::move(*loaded.kept_reader));
  return help_line_notice(" " + std::string(cut_sjis(notice, kColumns - 1)));
}

// The run from the argument to ESC in the title list; a fatal error or a stop signal leaves
// it by an exception.
Ending whole_run(RunState& run, ConsolePort& console, DriverPort& driver,
                 const ProgramEnvironment& environment, const CommandLine& command_line) {
  switch (command_line.action) {
    case CommandLine::Action::usage:
      write_usage(console);
      console.write_error(messages::kTryHelp);
      run.status = kExitUsage;
      return Ending::quietly;
    case CommandLine::Action::wrong:
      write_command_line_error(console, command_line.error);
      run.status = kExitUsage;
      return Ending::quietly;
    case CommandLine::Action::help:
      console.write_stream(run.screen, messages::kHelp);
      return Ending::quietly;
    case CommandLine::Action::version:
      console.write_stream(run.screen, messages::kVersion);
      return Ending::quietly;
    case CommandLine::Action::run:
    case CommandLine::Action::exports:
      break;
  }
  const std::vector<DerivedNames> names =
      names_of_logs(command_line.log_names, environment, console);
  run.names = names.front();
  run.status = kExitFailure;  // until the run gets to its title list
  if (!read_first_config(run, console, driver, environment)) return Ending::quietly;
  run.config_read = true;
  use_temporary_directory(run.config, environment.temporary_directory);
  if (const std::string_view key = setting_with_control_bytes(run.config); !key.empty()) {
    console.write_error(std::string(messages::kControlBytesBefore) + std::string(key) +
                        std::string(messages::kControlBytesAfter));
    return Ending::quietly;
  }
  if (!terminal_usable(console)) return Ending::quietly;

  run.paths = make_run_paths(run.config, run.names);
  const std::uint8_t tab = run.config.tab_width;
  console.set_ambiguous_width(run.config.ambiguous_width);
  console.set_mouse(run.config.mouse);
  console.set_alternate_screen(run.config.alternate_screen);
  draw_banner(run.screen, run.names, tab);
  draw_banner_help_key(run.screen, environment.japanese, tab);
  run.screen_taken = true;
  console.present(run.screen);
  DosTextReader first = open_capture_log(run.names);
  // The work files live in a directory of the run's own or nowhere: fixed names in a TMP_DIR
  // that others can write could be someone else's files.
  FileFailure failure;
  run.work_directory = WorkDirectory::create(tmp_dir_prefix(run.config), failure);
  if (!run.work_directory) fatal_error(kFatalFileNotOpened, failure);
  place_work_files(run.paths, run.work_directory->path());
  set_work_files_for_signals(run.work_directory->fd(), std::string(kTmpFileName),
                             std::string(kSigListFileName), run.work_directory->parent_fd(),
                             run.work_directory->name());
  if (names.size() > 1) {
    draw_logs_loading_message(run.screen, tab, 0, static_cast<int>(names.size()));
  } else {
    draw_loading_message(run.screen, tab);
  }
  console.present(run.screen);
  std::optional<DosTextWriter> sig_list =
      run.work_directory->create_file(kSigListFileName, failure);
  if (!sig_list) fatal_error(kFatalFileNotOpened, failure);
  const LoadingDisplay display{run.screen, console, tab};
  LoadedLogs loaded = read_logs_naming_failure(run, std::move(first), names, &*sig_list, &display);
  // A SIG list cut short by a full disk would offer some of the SIGs without a word.
  if (!sig_list->close()) {
    fatal_error(kFatalFileNotOpened, FileFailure{run.paths.sig_list, sig_list->error(), {}});
  }
  const std::string cut_notice = cut_logs_notice(loaded.indexes, loaded.logs);
  for (RunLog& log : loaded.logs)
    place_work_files(log.paths, run.work_directory->path());
  run.index = list_of_logs(loaded, names);
  if (run.index.article_count == 0) {
    show_empty_index(run.index.log_index(0));
    run.index.count();
  }
  run.logs = RunLogs(std::move(loaded.logs));
  if (loaded.kept_reader) run.logs.keep_reader(0, std::move(*loaded.kept_reader));

  RunContext context{run.screen,          console,   run.config, run.logs,
                     *run.work_directory, run.index, run.lines};
  context.editor = choose_editor(
      run.config, [](const char* name) { return std::getenv(name); },
      [](std::string_view name) { return find_on_path(name).has_value(); });
  context.japanese = environment.japanese;
  if (!cut_notice.empty()) context.records_cut_at = run.config.max_records;
  if (run.config.marks) run.marks.emplace(environment.state_directory);
  context.reread_changed_logs = [&run, &context, &names] {
    return reread_changed_logs(run, context, names);
  };
  context.marks = run.marks ? &*run.marks : nullptr;
  run.history.emplace(environment.state_directory);
  context.history = &*run.history;
  // What the terminfo entry of the terminal said stands there first, if the logs were whole.
  const std::string start_notice = !cut_notice.empty() ? cut_notice : console.terminal_note();
  title_list_loop(context,
                  start_notice.empty() ? std::string() : help_line_notice(" " + start_notice));
  run.status = kExitSuccess;
  return Ending::farewell;
}

// How long the end of a run waits for another program's lock on a state file.
constexpr std::chrono::milliseconds kMarksLockPatience{2000};
constexpr std::chrono::milliseconds kMarksLockPoll{50};

// Marks a write could not take are tried once more. Where another program holds the lock,
// it is waited for a little (not after a stop signal, and no longer once one comes), then
// the marks go into a file beside the state file for the next run. Marks still not written
// are lost, and that is said.
void save_marks_at_end(ReadMarks& marks, ConsolePort& console, bool stopped) {
  if (marks.unsaved().empty()) return;
  marks.save();
  const auto until = std::chrono::steady_clock::now() + kMarksLockPatience;
  while (!stopped && marks.busy() && stop_signal() == 0 &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(kMarksLockPoll);
    marks.retry();
  }
  const ReadMarks::Kept kept = marks.keep_for_next_run();
  write_kept_marks(console, kept.for_next_run);
  if (const std::vector<FileFailure> lost = marks.unsaved(); !lost.empty()) {
    write_unsaved_marks(console, lost);
  }
}

// The one way out of every run: the end screen, then the log closed, the driver's settings
// at 0 and the terminal given back; a fatal error's message after that, on standard error.
void end_run(RunState& run, ConsolePort& console, DriverPort& driver, Ending ending,
             const FatalError& fatal) {
  const bool show_fatal = ending == Ending::fatal;
  if (!run.screen_taken && ending != Ending::farewell) ending = Ending::quietly;
  switch (ending) {
    case Ending::farewell:
      draw_farewell(run.screen, console, run.config.tab_width);
      break;
    case Ending::fatal:
      clear_for_fatal_message(run.screen);
      break;
    case Ending::interrupted:
      show_interrupted(run.screen, console);
      break;
    case Ending::quietly:
      break;
  }
  run.logs = RunLogs{};
  if (run.config_read) {
    driver_set_back(driver, 0);
    driver_set_click(driver, 0);
  }
  if (ending != Ending::quietly) console.finish(run.screen);
  if (show_fatal) write_fatal_message(console, run.names, fatal);
  if (run.marks) save_marks_at_end(*run.marks, console, ending == Ending::interrupted);
  if (run.history && run.history->trouble())
    write_unsaved_history(console, *run.history->trouble());
}

}  // namespace

std::vector<std::string> config_candidates(const ProgramEnvironment& environment,
                                           const std::string& beside_executable) {
  std::vector<std::string> paths = {beside_executable};
  if (!environment.user_config_directory.empty()) {
    paths.push_back(environment.user_config_directory + "/tavrin/tavrin.cfg");
  }
  if (!environment.installed_config.empty()) paths.push_back(environment.installed_config);
  return paths;
}

std::string installed_config_path(std::string_view executable_path, std::string_view bindir,
                                  std::string_view sysconfdir, std::string_view fallback) {
  constexpr std::string_view kName = "/tavrin.cfg";
  if (!sysconfdir.empty() && sysconfdir.front() == '/') {
    std::string path(sysconfdir);
    path += kName;
    return path;
  }
  // Only a program that stands in an installation's bin says where the installation is; one
  // copied elsewhere (into a directory of /tmp, say) must not read a file beside that.
  std::string_view directory = directory_part(executable_path);
  if (!directory.empty()) directory.remove_suffix(1);
  if (bindir.empty() || bindir.front() == '/' || executable_path.empty() ||
      executable_path.front() != '/' || !directory.ends_with(bindir) ||
      directory.size() <= bindir.size() || directory[directory.size() - bindir.size() - 1] != '/') {
    return std::string(fallback);
  }
  std::string path(directory.substr(0, directory.size() - bindir.size() - 1));
  if (path == "/usr") path.clear();
  path += '/';
  path += sysconfdir;
  path += kName;
  return path;
}

int export_logs(const ProgramEnvironment& environment, ConsolePort& console,
                const CommandLine& command_line) {
  const std::vector<DerivedNames> names =
      names_of_logs(command_line.log_names, environment, console);
  // The settings that shape the records and their text (ID_DIR, TAB=, TELEG=), where a
  // configuration is found; the defaults where none is. Nothing is set in the driver.
  Config config;
  AbsentDriver no_driver;
  for (const std::string& path : config_candidates(environment, names[0].config_file_name)) {
    std::vector<ConfigProblem> problems;
    if (read_config(config, path, names[0].start_directory, no_driver, nullptr, &problems)) {
      write_config_problems(console, path, problems);
      break;
    }
  }
  int failed = 0;
  try {
    LoadedLogs loaded =
        read_logs(open_capture_log(names[0]), names, config, nullptr, nullptr, failed);
    const std::string cut_notice = cut_logs_notice(loaded.indexes, loaded.logs);
    const RecordList list = list_of_logs(loaded, names);
    RunLogs logs(std::move(loaded.logs));
    if (loaded.kept_reader) logs.keep_reader(0, std::move(*loaded.kept_reader));
    ExportSettings settings;
    settings.style.format = command_line.export_format;
    settings.tab_width = config.tab_width;
    settings.codeset = console.codeset();
    // JSON is UTF-8; a terminal of another codeset gets it in ASCII, every other character
    // escaped, so that none of its bytes reaches that terminal as a control.
    settings.style.ascii_json =
        ::isatty(STDOUT_FILENO) == 1 && codeset_kind(settings.codeset) != CodesetKind::unicode;
    // The logs as they were named, not as they were opened.
    for (const std::string& argument : command_line.log_names)
      settings.log_names.push_back(console.sjis_from_terminal(argument));
    std::optional<ReadMarks> marks;
    if (config.marks) {
      marks.emplace(environment.state_directory);
      settings.read = [&](const ArticleRecord& record) {
        return marks->is_read(logs[record.log].names.log_base_name, identity_of(record));
      };
    }
    if (!export_records(list, logs, settings, STDOUT_FILENO)) {
      const int error = errno;
      console.write_error(
          "tavrin: standard output: " + console.sjis_from_terminal(std::strerror(error)) + "\n");
      return kExitFailure;
    }
    // Said after the records, where it is seen.
    if (!cut_notice.empty()) console.write_error("tavrin: " + cut_notice + "\n");
  } catch (const FatalError& error) {
    write_fatal_message(console, names[static_cast<std::size_t>(failed)], error);
    return kExitFailure;
  }
  return kExitSuccess;
}

std::string state_directory_of(const char* xdg_state_home, const char* home) {
  if (xdg_state_home != nullptr && xdg_state_home[0] == '/') {
    return std::string(xdg_state_home) + "/tavrin";
  }
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/state/tavrin";
  return {};
}

std::string temporary_directory_of(const char* tmpdir) {
  if (tmpdir == nullptr || tmpdir[0] != '/') return "/tmp/";
  std::string directory(tmpdir);
  if (directory.back() != '/') directory += '/';
  return directory;
}

bool japanese_locale(const char* lc_all, const char* lc_messages, const char* lang) {
  for (const char* value : {lc_all, lc_messages, lang}) {
    if (value == nullptr || value[0] == '\0') continue;
    const std::string_view name(value);
    return name.starts_with("ja_") || name == "ja" || name.starts_with("ja.") ||
           name.starts_with("ja@");
  }
  return false;
}

int run(const ProgramEnvironment& environment, ConsolePort& console, DriverPort& driver) {
  console.set_colours(!environment.no_colour);
  console.set_japanese(environment.japanese);
  const CommandLine command_line = parse_command_line(environment.arguments);
  // Needs no terminal: it is not taken, nor are the run's signals.
  if (command_line.action == CommandLine::Action::exports) {
    return export_logs(environment, console, command_line);
  }
  install_run_signals();
  RunState run;
  read_console_state(run.screen, console);
  enter_input_mode(run.modes, console, run.handlers);
  run.handlers.add([&run] {
    if (run.work_directory) {
      set_work_files_for_signals(-1, {}, {}, -1, {});
      run.work_directory->remove();
    } else if (!run.config_read) {
      remove_work_files(run.paths);
    }
  });

  Ending ending = Ending::quietly;
  FatalError fatal{0};
  try {
    ending = whole_run(run, console, driver, environment, command_line);
  } catch (FatalError& error) {
    ending = Ending::fatal;
    fatal = std::move(error);
    run.status = kExitFailure;
  } catch (const RunInterrupted& interrupted) {
    ending = Ending::interrupted;
    // A terminal that hangs up sends SIGHUP as its input ends; whichever the run met first,
    // the signal is what ended it. Input that ends without one is a failure all the same.
    const int signal_number =
        interrupted.signal_number > 0 ? interrupted.signal_number : stop_signal();
    run.status = signal_number > 0 ? kExitSignalBase + signal_number : kExitFailure;
  }
  end_run(run, console, driver, ending, fatal);
  run.handlers.run();
  restore_run_signals();
  return run.status;
}

int run_program(int argc, char** argv) {
  ProgramEnvironment environment;
  for (int i = 1; i < argc; ++i)
    environment.arguments.emplace_back(argv[i]);
  environment.current_directory = current_directory_prefix();
  environment.executable_path = executable_path(argc > 0 ? argv[0] : nullptr);
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    environment.user_config_directory = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    environment.user_config_directory = std::string(home) + "/.config";
  }
  environment.installed_config = installed_config_path(environment.executable_path, TAVRIN_BINDIR,
                                                       TAVRIN_SYSCONFDIR, TAVRIN_CONFIGURED_CONFIG);
  environment.state_directory =
      state_directory_of(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  environment.temporary_directory = temporary_directory_of(std::getenv("TMPDIR"));
  environment.japanese =
      japanese_locale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  const char* no_colour = std::getenv("NO_COLOR");
  environment.no_colour = no_colour != nullptr && no_colour[0] != '\0';
  TerminalConsole console;
  AbsentDriver driver;
  return run(environment, console, driver);
}

}  // namespace tavrin
