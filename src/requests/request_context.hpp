#pragma once

#include <functional>
#include <string>

#include "common/config.hpp"
#include "common/names.hpp"
#include "common/run_paths.hpp"
#include "console/console_port.hpp"
#include "console/text_screen.hpp"
#include "index/article_index.hpp"
#include "platform/child_process.hpp"
#include "platform/clock.hpp"
#include "platform/dos_text.hpp"

namespace tavrin {

// What the request writers work with, all of it owned by the run.
struct RequestContext {
  TextScreen& screen;
  ConsolePort& console;
  const Config& config;
  const DerivedNames& names;
  const RunPaths& paths;
  const ArticleIndex& index;
  DosTextReader& log;
  // The log as the editor is given it: the name it was opened under, made absolute.
  std::string log_path;
  // The date and time of the time stamps.
  std::function<LocalDateTime()> clock = read_local_clock;
};

// Runs a child program (child() starts it and waits for it) between enter_child_screen and
// leave_child_screen.
ChildOutcome on_child_screen(RequestContext& context, const std::function<ChildOutcome()>& child);

}  // namespace tavrin
