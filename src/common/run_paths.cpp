/*
 * Forms the file names of a run by joining configured prefixes, the log's base name and fixed
 * endings. No separator is put in, so a directory prefix has to bring its own. The two work files
 * can be moved elsewhere afterwards; the other paths stay.
 */
#include "common/run_paths.hpp"

namespace tavrin {

RunPaths make_run_paths(const Config& config, const DerivedNames& names) {
  RunPaths paths;
  paths.id_file = config.id_dir + names.log_base_name + ".ID";
  paths.sig_list = config.sig_list_path;
  paths.quote_file = config.tmp_path;
  paths.upload_scripts = config.up_dir + names.log_base_name + ".UP";
  paths.transfer_list = config.ex_dir + names.log_base_name + ".EX";
  paths.sig_list_copy = names.log_base_name + "0000.dmy";
  return paths;
}

std::string tmp_dir_prefix(const Config& config) {
  std::string_view path = config.tmp_path;
  // The size test comes first because the unsigned subtraction would wrap on a shorter path.
  if (path.size() >= kTmpFileName.size() &&
      path.substr(path.size() - kTmpFileName.size()) == kTmpFileName) {
    path.remove_suffix(kTmpFileName.size());
  }
  return std::string(path);
}

void place_work_files(RunPaths& paths, std::string_view work_directory) {
  paths.quote_file = std::string(work_directory) + std::string(kTmpFileName);
  paths.sig_list = std::string(work_directory) + std::string(kSigListFileName);
}

}  // namespace tavrin
