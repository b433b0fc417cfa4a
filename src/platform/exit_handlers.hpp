#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace tavrin {

// The old system's exit handlers: run once, in the reverse order of registration, on every
// way out of the program.
class ExitHandlers {
 public:
  void add(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }

  void run() {
    while (!handlers_.empty()) {
      std::function<void()> handler = std::move(handlers_.back());
      handlers_.pop_back();
      handler();
    }
  }

 private:
  std::vector<std::function<void()>> handlers_;
};

}  // namespace tavrin
