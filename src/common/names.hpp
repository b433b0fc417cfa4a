#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// The names made once at start from the argument and the program's own location.
struct DerivedNames {
  std::string log_file_name;     // the argument, its last component upper-cased: opened so
  std::string log_display_name;  // the same as Shift-JIS, as the banner and messages show it
  std::string start_directory;   // the current directory at start, with its closing "/"
  std::string log_base_name;     // names the ID file and the request files
  std::string log_path;          // the log as named, made absolute: what the editor is given
  std::string log_argument;      // the argument as it was given: what messages name
  std::string config_file_name;  // beside the executable, extension ".cfg"
};

// The a-z of the last component become upper case; a directory part stays as typed.
std::string make_log_file_name(std::string_view argument);
// Of the last component: cut at its first "." (leading dots pass over and stay), then at its
// first decimal digit among its first 8 bytes.
std::string make_log_base_name(std::string_view log_file_name);
std::string make_start_directory(std::string_view current_directory);
// The start directory followed by the log's name, as the editor is given the log (it is
// started in the directory the run started in, but may resolve names differently); an
// absolute name stands alone.
std::string make_log_path(std::string_view start_directory, std::string_view log_file_name);
// The executable's path with the extension of its last component replaced by ".cfg".
std::string make_config_file_name(std::string_view executable_path);

DerivedNames make_derived_names(std::string_view argument, std::string_view current_directory,
                                std::string_view executable_path);

}  // namespace tavrin
