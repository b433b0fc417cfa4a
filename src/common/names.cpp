#include "common/names.hpp"

#include <algorithm>

#include "platform/file_names.hpp"

namespace tavrin {

std::string make_log_file_name(std::string_view argument) {
  std::string name(argument);
  std::size_t first = directory_part(argument).size();
  for (std::size_t i = first; i < name.size(); ++i) {
    if (name[i] >= 'a' && name[i] <= 'z') name[i] = static_cast<char>(name[i] - 'a' + 'A');
  }
  return name;
}

// The files of a base name are the user's own (BBS.UP, BBS.EX, BBS.ID, BBS.marks): none may
// come out hidden, nor shared by every log whose name gives nothing. The dots a name begins
// with are left out; a name that is then cut at a digit to nothing (0315.LOG, 19951220.LOG)
// keeps its whole stem; a name of dots alone is "LOG".
std::string make_log_base_name(std::string_view log_file_name) {
  std::string_view name = last_component(log_file_name);
  name.remove_prefix(std::min(name.size(), name.find_first_not_of('.')));
  if (name.empty()) return "LOG";
  const std::string_view stem = name.substr(0, name.find('.'));
  std::string_view base = stem;
  for (std::size_t i = 0; i < base.size() && i < 8; ++i) {
    if (base[i] >= '0' && base[i] <= '9') {
      base = base.substr(0, i);
      break;
    }
  }
  return std::string(base.empty() ? stem : base);
}

std::string make_start_directory(std::string_view current_directory) {
  std::string dir(current_directory);
  // An empty directory becomes "/", and one that already ends in '/' is not given a second.
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string make_log_path(std::string_view start_directory, std::string_view log_file_name) {
  if (!log_file_name.empty() && log_file_name.front() == '/') return std::string(log_file_name);
  return std::string(start_directory) + std::string(log_file_name);
}

std::string make_config_file_name(std::string_view executable_path) {
  std::string_view dir = directory_part(executable_path);
  std::string_view name = last_component(executable_path);
  return std::string(dir) + std::string(name.substr(0, extension_dot(name))) + ".cfg";
}

DerivedNames make_derived_names(std::string_view argument, std::string_view current_directory,
                                std::string_view executable_path) {
  DerivedNames names;
  names.log_argument = argument;
  names.log_file_name = make_log_file_name(argument);
  names.log_display_name = names.log_file_name;
  names.start_directory = make_start_directory(current_directory);
  names.log_base_name = make_log_base_name(names.log_file_name);
  names.log_path = make_log_path(names.start_directory, names.log_file_name);
  names.config_file_name = make_config_file_name(executable_path);
  return names;
}

}  // namespace tavrin
