#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/config.hpp"
#include "common/editor_choice.hpp"
#include "common/line_buffer.hpp"
#include "common/prompt_history.hpp"
#include "common/read_marks.hpp"
#include "common/run_logs.hpp"
#include "console/console_port.hpp"
#include "console/text_screen.hpp"
#include "index/record_list.hpp"
#include "platform/clock.hpp"
#include "platform/dos_text.hpp"
#include "platform/work_directory.hpp"

namespace tavrin {

// What the screens and the request writers work with, all of it owned by the run: one of each
// for as long as the run lasts. Only the screen, the terminal, the logs' readers and the line
// buffer change once the title list is up.
struct RunContext {
  TextScreen& screen;
  ConsolePort& console;
  const Config& config;
  // Every log the run reads, with its names, its files and its reader.
  RunLogs& logs;
  // The run's own directory, in which the quote file is made and the SIG list file read.
  const WorkDirectory& work_files;
  // The records of every log, as the title list shows them.
  const RecordList& index;
  LineBuffer& lines;
  // The date and time of the time stamps.
  std::function<LocalDateTime()> clock = read_local_clock;
  // The text last searched for, which n and N look for again on every screen.
  std::string search_text = {};
  // The editor the writers start, chosen at start.
  EditorChoice editor = {};
  // What was read, kept across runs; none with MARKS=OFF.
  ReadMarks* marks = nullptr;
  // What was typed at the prompts, kept across runs; none: the prompts keep nothing.
  PromptHistory* history = nullptr;
  // The locale's language is Japanese: the help is given in Japanese, else in English.
  bool japanese = false;
  // The SIG whose records alone the title list shows, which the banner names; empty while it
  // shows every record.
  std::string shown_sig = {};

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
  // The notice of the logs read again, for the screen under one that left because of it.
  std::string reread_notice = {};

  // The log the banner names: the one that holds the record under the bar or shown.
  int banner_log = 0;

  std::uint8_t tab() const { return config.tab_width; }

  // The log that holds the record: its names, its request files, its absolute path.
  const RunLog& log_of(const ArticleRecord& record) const { return logs[record.log]; }
  // The record's own log to read its text from, valid until another log's reader is asked for.
  DosTextReader& reader_of(const ArticleRecord& record) { return logs.reader(record.log); }
  const DerivedNames& banner_names() const { return logs[banner_log].names; }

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
