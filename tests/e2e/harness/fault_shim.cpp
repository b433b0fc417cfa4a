/*
 * Preloads the shim at TAVRIN_FAULT_SHIM, fixed at compile time; an empty value means it was not
 * built.
 */
#include "harness/fault_shim.hpp"

namespace tavrin::e2e {

bool fault_shim_built() {
  return !std::string_view(TAVRIN_FAULT_SHIM).empty();
}

std::vector<std::string> with_faults(std::string_view rules) {
  return {"LD_PRELOAD=" + std::string(TAVRIN_FAULT_SHIM), "TAVRIN_FAULTS=" + std::string(rules)};
}

}  // namespace tavrin::e2e
