#include "requests/request_files.hpp"

#include <optional>

#include "platform/fatal_error.hpp"

namespace tavrin {

AppendFile open_request_file(const std::string& path) {
  int error = 0;
  std::optional<AppendFile> file = AppendFile::open(path, &error);
  if (!file) fatal_error(kFatalFileNotOpened, FileFailure{path, error, {}});
  return std::move(*file);
}

void close_request_file(AppendFile& file) {
  if (!file.close()) fatal_error(kFatalFileNotOpened, FileFailure{file.path(), file.error(), {}});
}

}  // namespace tavrin
