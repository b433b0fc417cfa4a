#pragma once

#include <functional>
#include <string>

#include "common/config.hpp"
#include "common/editor_choice.hpp"
#include "common/line_buffer.hpp"
#include "common/names.hpp"
#include "common/read_marks.hpp"
#include "common/run_paths.hpp"
#include "console/console_port.hpp"
#include "console/text_screen.hpp"
#include "index/article_index.hpp"
#include "platform/clock.hpp"
#include "platform/dos_text.hpp"
#include "platform/work_directory.hpp"

namespace tavrin {

// What the screens and the request writers work with, all of it owned by the run: one of each
// for as long as the run lasts. Only the screen, the terminal, the log's read position and the
// line buffer change once the title list is up.
struct RunContext {
  TextScreen& screen;
  ConsolePort& console;
  const Config& config;
  const DerivedNames& names;
  const RunPaths& paths;
  // The run's own directory, in which the quote file is made and the SIG list file read.
  const WorkDirectory& work_files;
  const ArticleIndex& index;
  DosTextReader& log;
  LineBuffer& lines;
  // The log as the editor is given it: the name it was opened under, made absolute.
  std::string log_path;
  // The date and time of the time stamps.
  std::function<LocalDateTime()> clock = read_local_clock;
  // The text last searched for, which n and N look for again on every screen.
  std::string search_text = {};
  // The editor the writers start, chosen at start.
  EditorChoice editor = {};
  // What was read, kept across runs; none with MARKS=OFF.
  ReadMarks* marks = nullptr;
  // The locale's language is Japanese: the help is given in Japanese, else in English.
  bool japanese = false;
  // The SIG whose records alone the title list shows, which the banner names; empty while it
  // shows every record.
  std::string shown_sig = {};

  std::uint8_t tab() const { return config.tab_width; }
};

}  // namespace tavrin
