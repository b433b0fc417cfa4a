#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrin::e2e {

// Whether the library that makes chosen calls fail (tests/fault_shim) was built: not in the
// sanitizer build, whose runtime must come first in a process.
bool fault_shim_built();

// The environment entries that load it into the program with the rules given (see
// fault_shim.cpp for their form), for SessionOptions::environment.
std::vector<std::string> with_faults(std::string_view rules);

}  // namespace tavrin::e2e
