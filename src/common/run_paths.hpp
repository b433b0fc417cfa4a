#pragma once

#include <string>
#include <string_view>

#include "common/config.hpp"
#include "common/names.hpp"

namespace tavrin {

// The files of one run, derived once from the configuration and the log's names and handed
// to every part that opens one of them.
struct RunPaths {
  std::string id_file;         // ID_DIR + base name + ".ID"
  std::string sig_list;        // the SIG list work file
  std::string quote_file;      // the quote work file
  std::string upload_scripts;  // UP_DIR + base name + ".UP"
  std::string transfer_list;   // EX_DIR + base name + ".EX"
  std::string sig_list_copy;   // base name + "0000.dmy", in the current directory
};

RunPaths make_run_paths(const Config& config, const DerivedNames& names);

// The TMP_DIR text that the work files' names follow: the directory setting as written.
std::string tmp_dir_prefix(const Config& config);
// Moves the two work files into the run's own directory (written with its closing "/"),
// under their usual names.
void place_work_files(RunPaths& paths, std::string_view work_directory);

}  // namespace tavrin
