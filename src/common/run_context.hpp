#pragma once

#include "common/config.hpp"
#include "common/line_buffer.hpp"
#include "common/names.hpp"
#include "common/run_paths.hpp"
#include "console/console_port.hpp"
#include "console/text_screen.hpp"
#include "index/article_index.hpp"
#include "platform/dos_text.hpp"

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
  const ArticleIndex& index;
  DosTextReader& log;
  LineBuffer& lines;

  std::uint8_t tab() const { return config.tab_width; }
};

}  // namespace tavrin
