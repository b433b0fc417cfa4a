#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/line_buffer.hpp"
#include "common/prompt_history.hpp"
#include "common/read_marks.hpp"
#include "common/run_data.hpp"
#include "console/console_port.hpp"
#include "console/text_screen.hpp"
#include "index/record_number.hpp"

namespace tavrin {

// One change of read marks as a key made it (X, C, a record shown, ...): the records whose
// marks it changed, each with its mark before, so that u can put them back.
struct MarkChange {
  struct Before {
    RecordNumber record;
    bool read = false;
  };
  std::vector<Before> before;
};

// What the screens work with: the run's data, and what the screens alone own of the run, the
// terminal and its grid, the line buffer, the text searched for, the read marks, the prompts'
// history and the banner's state. Only the screen, the terminal, the logs' readers and the
// line buffer change once the title list is up.
struct RunContext : RunData {
  RunContext(TextScreen& run_screen, ConsolePort& run_console, const Config& run_config,
             RunLogs& run_logs, const WorkDirectory& run_work_files, const RecordList& records,
             LineBuffer& line_buffer, std::function<LocalDateTime()> run_clock = read_local_clock)
      : RunData(run_config, run_logs, run_work_files, records, std::move(run_clock)),
        screen(run_screen),
        console(run_console),
        lines(line_buffer) {}

  TextScreen& screen;
  ConsolePort& console;
  LineBuffer& lines;
  // The text last searched for, which n and N look for again on every screen.
  std::string search_text = {};
  // What was read, kept across runs; none with MARKS=OFF.
  ReadMarks* marks = nullptr;
  // The changes of marks made in this run, the last one last: what u takes back.
  std::vector<MarkChange> mark_changes = {};
  // What was typed at the prompts, kept across runs; none: the prompts keep nothing.
  PromptHistory* history = nullptr;
  // The locale's language is Japanese: the help is given in Japanese, else in English.
  bool japanese = false;
  // The SIG whose records alone the title list shows, which the banner names; empty while it
  // shows every record.
  std::string shown_sig = {};
  // The notice of the logs read again, for the screen under one that left because of it.
  std::string reread_notice = {};

  // The log the banner names: the one that holds the record under the bar or shown.
  int banner_log = 0;

  const DerivedNames& banner_names() const { return logs[banner_log].names; }
};

}  // namespace tavrin
