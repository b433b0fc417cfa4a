#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// The old system's names are case-insensitive, and logs copied from old disks are often in
// upper case while users type either. Paths are plain byte strings with "/" between parts.

// The part after the last '/', the whole path when it has none.
std::string_view last_component(std::string_view path);
// The part up to and including the last '/', empty when there is none.
std::string_view directory_part(std::string_view path);

// Where a name's extension begins: its first '.' after the dots it may begin with, npos when
// it has none.
std::size_t extension_dot(std::string_view name);

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// The name under which an existing file can be opened: the path itself when it exists, else
// the path whose every component that does not exist as typed is the entry of its directory
// that matches it ignoring ASCII case (the first such entry in byte order, should there be
// several). Nothing when there is none.
std::optional<std::string> find_existing(const std::string& path);

// The entries of a directory (a prefix as directory settings are written: "" the current one)
// whose names begin with start, in byte order, a directory's with "/" after it; the hidden
// ones only when start begins with ".", and never "." or "..". None when it cannot be read.
std::vector<std::string> names_beginning(const std::string& directory, std::string_view start);

// The current directory with its closing "/".
std::string current_directory_prefix();

// The executable's real path; falls back to argv0 where the system does not say.
std::string executable_path(const char* argv0);

}  // namespace tavrin
