#include "screens/screen_fixture.hpp"

#include "console/keys.hpp"
#include "index/log_parser.hpp"

#include <stdexcept>

namespace tavrin {

ScreenFixture::ScreenFixture(const std::string& log_bytes, int rows)
    : screen_(rows), console_(rows, 80) {
  testing::write_file(dir_.file("BBS.LOG"), log_bytes);
  log_ = DosTextReader::open(dir_.file("BBS.LOG"));
  names_ = make_derived_names("bbs.log", dir_.path().string(), "/usr/bin/tavrin");
  config_.sig_list_path = dir_.file("@TAVRIN@.SIG");
  config_.tmp_path = dir_.file("@TAVRIN@.TMP");
  FileFailure failure;
  work_ = WorkDirectory::create(dir_.prefix(), failure);
  if (!work_) throw std::runtime_error("no work directory: " + failure.text());
  paths_ = make_run_paths(config_, names_);
  place_work_files(paths_, work_->path());
  paths_.sig_list_copy = dir_.file("BBS0000.dmy");
  paths_.id_file = dir_.file("BBS.ID");
  screen_.fkey_line = 0;
  context_ =
      std::make_unique<RunContext>(RunContext{screen_, console_, config_, names_, paths_, *work_,
                                              *index_, *log_, *lines_, dir_.file("BBS.LOG")});
}

void ScreenFixture::keys(const std::vector<int>& codes) {
  for (int code : codes)
    console_.type_key(code);
  console_.type_key(kKeyEsc);
}

void ScreenFixture::parse() {
  FileFailure failure;
  std::optional<DosTextWriter> sig_list = work_->create_file("@TAVRIN@.SIG", failure);
  if (!sig_list) throw std::runtime_error("no SIG list: " + failure.text());
  parse_capture_log(*log_, ParseSettings{&*sig_list, paths_.id_file, config_.teleg}, *index_);
  sig_list->close();
}

}  // namespace tavrin
