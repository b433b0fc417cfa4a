#include "requests/request_files.hpp"

#include <optional>

#include "platform/fatal_error.hpp"

namespace tavrin {

AppendFile open_request_file(const std::string& path) {
  std::optional<AppendFile> file = AppendFile::open(path);
  if (!file) fatal_error(kFatalFileNotOpened);
  return std::move(*file);
}

void close_request_file(AppendFile& file) {
  if (!file.close()) fatal_error(kFatalFileNotOpened);
}

}  // namespace tavrin
