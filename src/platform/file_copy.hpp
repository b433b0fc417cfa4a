#pragma once

#include <string>

namespace tavrin {

// Copies a file byte for byte, replacing what the target held; false when either cannot be
// opened or a read or write fails.
bool copy_file_bytes(const std::string& from, const std::string& to);

}  // namespace tavrin
