#pragma once

#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavrin {

// A range of addresses that shows a stretch of a regular file at a time: the page cache's
// pages are mapped in place, not copied into a buffer. Another program may cut the file
// shorter while it is mapped, and a page past the new end then faults (SIGBUS) where it is
// touched: the fault handler puts zeros in place of the window's pages from there on and
// notes it, so that the reader can take up the file again by reading it.
class MappedWindow {
 public:
  // A window of `bytes` (rounded up to whole pages); nothing when the system gives no room
  // or the fault handler knows of too many windows already.
  static std::optional<MappedWindow> reserve(std::size_t bytes);

  MappedWindow(MappedWindow&& other) noexcept;
  MappedWindow& operator=(MappedWindow&& other) noexcept;
  MappedWindow(const MappedWindow&) = delete;
  MappedWindow& operator=(const MappedWindow&) = delete;
  ~MappedWindow();

  // Shows fd's bytes from offset (a multiple of page_size()) in the window, as many as it
  // holds; only those before the file's size may be looked at. False when the system
  // refuses (the window then shows nothing).
  bool map(int fd, std::int64_t offset);

  const char* data() const { return base_; }
  std::size_t capacity() const { return bytes_; }
  // A page past the file's end was touched since the last map(): the window holds zeros from
  // that page on, not the file.
  bool faulted() const;

 private:
  MappedWindow(char* base, std::size_t bytes, int slot) : base_(base), bytes_(bytes), slot_(slot) {}
  void release();

  char* base_ = nullptr;
  std::size_t bytes_ = 0;
  int slot_ = -1;
};

std::size_t page_size();

// For a SIGBUS handler: whether the fault was a mapped window's, which now holds zeros where
// it faulted, so that the faulting instruction can run again. Async-signal-safe.
bool mend_window_fault(const siginfo_t* info);

}  // namespace tavrin
