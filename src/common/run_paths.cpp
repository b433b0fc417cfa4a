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

}  // namespace tavrin
