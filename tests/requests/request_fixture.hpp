#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/config.hpp"
#include "common/line_buffer.hpp"
#include "common/names.hpp"
#include "common/run_paths.hpp"
#include "console/headless_console.hpp"
#include "index/article_index.hpp"
#include "platform/dos_text.hpp"
#include "platform/work_directory.hpp"
#include "requests/writer_setup.hpp"
#include "screens/command.hpp"
#include "screens/run_context.hpp"
#include "support/test_support.hpp"

namespace tavrin::testing {

// Friday 6 January 1995, 09:07.
inline constexpr LocalDateTime kFriday{1995, 1, 6, 5, 9, 7};

// One run's worth of everything the writers need, in a fresh directory: the log BBS0315.LOG
// parsed, request files in the directory and the work files in the run's own directory inside
// it, a headless console, the clock
// fixed, and a stand-in editor that records each run's arguments and a copy of every file it
// is given, as the file stood while the editor ran.
struct RequestFixture {
  explicit RequestFixture(const std::string& log_bytes = worked_example_log());

  // The context, made when first asked for: change config and index before that.
  RunContext& context();
  // What the writers get of that context, children on the child screen; redraw draws the
  // screen again while another run's editor has a request file.
  WriterSetup setup(const RedrawScreen& redraw = {});
  // Record n of the index.
  const ArticleRecord& record(int n) const { return (*index)[n]; }

  // The stand-in editor under another name in the directory (emacs, vim): set as EDITOR, it is
  // told apart by that name.
  void name_editor(const std::string& name);

  // Each editor run's arguments, in order.
  std::vector<std::vector<std::string>> editor_runs() const;
  // The file named path as the editor saw it.
  std::string seen_by_editor(const std::string& path) const;

  std::string upload_scripts() const { return dir.file("BBS.UP"); }
  std::string transfer_list() const { return dir.file("BBS.EX"); }
  // The work files, in the run's own directory inside dir.
  std::string quote_file() const { return work->file("@TAVRIN@.TMP"); }
  std::string sig_list_file() const { return work->file("@TAVRIN@.SIG"); }
  std::string log_path() const { return dir.file("BBS0315.LOG"); }

  TempDir dir;
  std::optional<WorkDirectory> work;
  Config config;
  DerivedNames names;
  RunPaths paths;
  std::unique_ptr<ArticleIndex> index = std::make_unique<ArticleIndex>();
  std::optional<DosTextReader> log;
  TextScreen screen{25};
  HeadlessConsole console{25};
  std::unique_ptr<LineBuffer> lines = std::make_unique<LineBuffer>();
  // The log and the list as the context holds them, made with it.
  RunLogs logs;
  std::unique_ptr<RecordList> list;

 private:
  std::unique_ptr<RunContext> context_;
};

}  // namespace tavrin::testing
