#pragma once

#include <string>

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

}  // namespace tavrin
