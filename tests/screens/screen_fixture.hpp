#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/config.hpp"
#include "common/line_buffer.hpp"
#include "common/names.hpp"
#include "common/run_logs.hpp"
#include "common/run_paths.hpp"
#include "console/headless_console.hpp"
#include "index/article_index.hpp"
#include "platform/dos_text.hpp"
#include "platform/work_directory.hpp"
#include "screens/run_context.hpp"
#include "support/test_support.hpp"

namespace tavrin {

// Everything a screen works with, headless: the grid and a scripted console, a log in a
// temporary directory that the index's positions point into, and the run's files there: the
// request files, the ID file, the SIG list's copy, and the work files in the run's own
// directory inside it.
class ScreenFixture {
 public:
  explicit ScreenFixture(const std::string& log_bytes = "", int rows = 25);

  // The run, its list numbered afresh from the log's index as it stands.
  RunContext& run() {
    list_.count();
    return *context_;
  }
  HeadlessConsole& console() { return console_; }
  // The one log's index.
  ArticleIndex& index() { return list_.log_index(0); }
  TextScreen& screen() { return screen_; }
  Config& config() { return config_; }
  // The log's files, as the run holds them.
  RunPaths& paths() { return logs_[0].paths; }
  LineBuffer& lines() { return *lines_; }
  const testing::TempDir& dir() const { return dir_; }
  // The run's own directory of work files, inside dir().
  WorkDirectory& work() { return *work_; }

  // Scripts the keys and ESC after them.
  void keys(const std::vector<int>& codes);
  // Reads the log into the index as the run does, writing the SIG list file.
  void parse();

 private:
  testing::TempDir dir_;
  std::optional<WorkDirectory> work_;
  TextScreen screen_;
  HeadlessConsole console_;
  Config config_;
  RunLogs logs_;
  RecordList list_{std::vector<ArticleIndex>(1)};
  std::unique_ptr<LineBuffer> lines_ = std::make_unique<LineBuffer>();
  std::unique_ptr<RunContext> context_;
};

}  // namespace tavrin
