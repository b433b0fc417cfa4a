#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/config.hpp"
#include "common/editor_choice.hpp"
#include "common/run_logs.hpp"
#include "index/record_list.hpp"
#include "platform/clock.hpp"
#include "platform/dos_text.hpp"
#include "platform/work_directory.hpp"

namespace tavrin {

// What the run has read and chosen, owned by the run and one of each for as long as it lasts:
// the settings, the logs with their paths and readers, the run's own directory, the records,
// the clock and the editor. Nothing of the terminal: the screens' RunContext adds that, and
// whatever the screens call below them is given this part, or less.
struct RunData {
  RunData(const Config& run_config, RunLogs& run_logs, const WorkDirectory& run_work_files,
          const RecordList& records, std::function<LocalDateTime()> run_clock = read_local_clock)
      : config(run_config),
        logs(run_logs),
        work_files(run_work_files),
        index(records),
        clock(std::move(run_clock)) {}

  const Config& config;
  // Every log the run reads, with its names, its files and its reader.
  RunLogs& logs;
  // The run's own directory, in which the quote file is made and the SIG list file read.
  const WorkDirectory& work_files;
  // The records of every log, as the title list shows them.
  const RecordList& index;
  // The date and time of the time stamps.
  std::function<LocalDateTime()> clock;
  // The editor the writers start, chosen at start.
  EditorChoice editor = {};

  // The most records a log yields (MAX_RECORDS=) while a log held more, which the banner
  // keeps saying; 0 while every log's records are listed.
  int records_cut_at = 0;

  // Looks at the logs before a key is carried out, and reads them all again when one of them
  // was cut shorter or written anew since it was read (the list then holds other records):
  // the notice that says so, empty when nothing changed. None: the logs are not watched.
  std::function<std::string()> reread_changed_logs = {};
  // Each time the logs were read again: where each record of the list before stands in the
  // list after (-1: gone). A screen knows how many there were when it arranged its records.
  std::vector<std::vector<int>> record_moves = {};

  std::uint8_t tab() const { return config.tab_width; }

  // The log that holds the record: its names, its request files, its absolute path.
  const RunLog& log_of(const ArticleRecord& record) const { return logs[record.log]; }
  // The record's own log to read its text from, valid until another log's reader is asked for.
  DosTextReader& reader_of(const ArticleRecord& record) { return logs.reader(record.log); }

  // The record of the list as it was after `since` readings where it stands now; -1 when the
  // logs no longer hold it.
  int record_now(int record, std::size_t since) const {
    for (std::size_t step = since; step < record_moves.size() && record >= 0; ++step) {
      const std::vector<int>& moves = record_moves[step];
      record = static_cast<std::size_t>(record) < moves.size()
                   ? moves[static_cast<std::size_t>(record)]
                   : -1;
    }
    return record;
  }
};

}  // namespace tavrin
