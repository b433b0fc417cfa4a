/*
 * Sets up a run over a log given as bytes, in a directory of its own, with a console fed from
 * queued keys and size changes. Construction writes and opens the log and ties the parts into one
 * run context; parse() then fills the index and writes the SIG list. Input has to be queued before
 * a screen loop starts.
 */
#include "screens/screen_fixture.hpp"

#include "console/keys.hpp"
#include "index/log_parser.hpp"

#include <stdexcept>

namespace tavrin {

ScreenFixture::ScreenFixture(const std::string& log_bytes, int rows)
    : screen_(rows), console_(rows, 80) {
  testing::write_file(dir_.file("BBS.LOG"), log_bytes);
  std::optional<DosTextReader> log = DosTextReader::open(dir_.file("BBS.LOG"));
  if (!log) throw std::runtime_error("log not opened");
  // The request files go into the directory too, never into the current one, where a
  // test would find another's lines.
  config_.up_dir = dir_.prefix();
  config_.ex_dir = dir_.prefix();
  config_.sig_list_path = dir_.file("@TAVRIN@.SIG");
  config_.tmp_path = dir_.file("@TAVRIN@.TMP");
  FileFailure failure;
  work_ = WorkDirectory::create(dir_.prefix(), failure);
  if (!work_) throw std::runtime_error("no work directory: " + failure.text());
  RunLog run_log = run_log_of(
      config_, make_derived_names("bbs.log", dir_.path().string(), "/usr/bin/tavrin"), *log);
  place_work_files(run_log.paths, work_->path());
  // Set after place_work_files, so that it cannot replace these two paths, and before run_log is
  // handed to RunLogs.
  run_log.paths.sig_list_copy = dir_.file("BBS0000.dmy");
  run_log.paths.id_file = dir_.file("BBS.ID");
  logs_ = RunLogs({run_log});
  logs_.keep_reader(0, std::move(*log));
  screen_.fkey_line = 0;
  context_ = std::make_unique<RunContext>(
      RunContext{screen_, console_, config_, logs_, *work_, list_, *lines_});
}

// The added Esc ends the screen under test, so keys({}) suffices after input typed directly, and
// it belongs last.
void ScreenFixture::keys(const std::vector<int>& codes) {
  for (int code : codes)
    console_.type_key(code);
  console_.type_key(kKeyEsc);
}

void ScreenFixture::parse() {
  FileFailure failure;
  std::optional<DosTextWriter> sig_list = work_->create_file("@TAVRIN@.SIG", failure);
  if (!sig_list) throw std::runtime_error("no SIG list: " + failure.text());
  parse_capture_log(logs_.reader(0), ParseSettings{&*sig_list, paths().id_file, config_.teleg},
                    index());
  sig_list->close();
  list_.count();
}

}  // namespace tavrin
