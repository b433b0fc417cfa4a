#pragma once

#include <string>

namespace tavrin {

// The request files are specified as printf formats; formatting through printf itself keeps
// every width, cut and padding rule of them exact.
[[gnu::format(printf, 1, 2)]] std::string printf_text(const char* format, ...);

}  // namespace tavrin
