#include "common/names.hpp"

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

std::string make_log_base_name(std::string_view log_file_name) {
  std::string_view name = last_component(log_file_name);
  name = name.substr(0, extension_dot(name));
  for (std::size_t i = 0; i < name.size() && i < 8; ++i) {
    if (name[i] >= '0' && name[i] <= '9') {
      name = name.substr(0, i);
      break;
    }
  }
  return std::string(name);
}

std::string make_start_directory(std::string_view current_directory) {
  std::string dir(current_directory);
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
