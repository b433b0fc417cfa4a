#include "platform/mapped_window.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace tavrin {

namespace {

// The windows that the fault handler knows, each a range of addresses. A slot is taken by one
// window while it lives; the handler reads the ranges without a lock.
constexpr int kSlots = 64;
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> faulted{false};
};
Slot g_slots[kSlots];
std::atomic<std::size_t> g_page_size{0};

static_assert(std::atomic<std::uintptr_t>::is_always_lock_free, "the handler reads the ranges");

// What handled SIGBUS before the window's handler was put in its place: a fault outside every
// window goes there. Two copies, so that one can be written while a handler reads the other.
struct Previous {
  std::mutex install;
  struct sigaction action[2]{};
  std::atomic<int> current{0};
};
Previous g_previous;

void on_fault(int sig, siginfo_t* info, void* context) {
  if (mend_window_fault(info)) return;
  const struct sigaction& previous = g_previous.action[g_previous.current.load()];
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(sig, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(sig);
  } else if (info != nullptr && info->si_code <= 0) {
    // Sent by a process, not a fault: it does what it would have done without the handler.
    if (previous.sa_handler == SIG_IGN) return;
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  } else {
    // The fault happens again when the handler returns, and ends the process as it would have.
    ::signal(sig, SIG_DFL);
  }
}

// Puts the handler in place unless it is there already. Called before every mapping: the run's
// signal handlers may have taken SIGBUS since (they mend a window's fault too).
void install_fault_handler() {
  std::lock_guard<std::mutex> lock(g_previous.install);
  struct sigaction current {};
  if (::sigaction(SIGBUS, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == &on_fault) return;
  const int slot = 1 - g_previous.current.load();
  g_previous.action[slot] = current;
  g_previous.current.store(slot);
  struct sigaction action {};
  action.sa_sigaction = &on_fault;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  ::sigaction(SIGBUS, &action, nullptr);
}

int take_slot() {
  for (int i = 0; i < kSlots; ++i) {
    bool free = false;
    if (g_slots[i].taken.compare_exchange_strong(free, true)) return i;
  }
  return -1;
}

}  // namespace

std::size_t page_size() {
  std::size_t size = g_page_size.load(std::memory_order_relaxed);
  if (size == 0) {
    const long system = ::sysconf(_SC_PAGESIZE);
    size = system > 0 ? static_cast<std::size_t>(system) : 4096;
    g_page_size.store(size, std::memory_order_relaxed);
  }
  return size;
}

bool mend_window_fault(const siginfo_t* info) {
  // Only a fault has an address; a SIGBUS that a process sent holds its pid there.
  if (info == nullptr || info->si_signo != SIGBUS || info->si_code <= 0) return false;
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const std::uintptr_t page = g_page_size.load(std::memory_order_relaxed);
  if (page == 0) return false;  // no window was ever made
  for (Slot& slot : g_slots) {
    const std::uintptr_t begin = slot.begin.load();
    const std::uintptr_t end = slot.end.load();
    if (at < begin || at >= end) continue;
    const std::uintptr_t from = at & ~(page - 1);
    void* zeros = ::mmap(reinterpret_cast<void*>(from), end - from, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros == MAP_FAILED) return false;
    slot.faulted.store(true);
    return true;
  }
  return false;
}

std::optional<MappedWindow> MappedWindow::reserve(std::size_t bytes) {
  const std::size_t page = page_size();
  bytes = (bytes + page - 1) / page * page;
  if (bytes == 0) return std::nullopt;
  const int slot = take_slot();
  if (slot < 0) return std::nullopt;
  void* base = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) {
    g_slots[slot].taken.store(false);
    return std::nullopt;
  }
  const auto begin = reinterpret_cast<std::uintptr_t>(base);
  g_slots[slot].faulted.store(false);
  g_slots[slot].begin.store(begin);
  g_slots[slot].end.store(begin + bytes);
  return MappedWindow(static_cast<char*>(base), bytes, slot);
}

MappedWindow::MappedWindow(MappedWindow&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      bytes_(std::exchange(other.bytes_, 0)),
      slot_(std::exchange(other.slot_, -1)) {}

MappedWindow& MappedWindow::operator=(MappedWindow&& other) noexcept {
  if (this != &other) {
    release();
    base_ = std::exchange(other.base_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

MappedWindow::~MappedWindow() {
  release();
}

void MappedWindow::release() {
  if (slot_ < 0) return;
  // The handler forgets the range before it is given back to the system.
  g_slots[slot_].end.store(0);
  g_slots[slot_].begin.store(0);
  ::munmap(base_, bytes_);
  g_slots[slot_].taken.store(false);
  slot_ = -1;
  base_ = nullptr;
  bytes_ = 0;
}

bool MappedWindow::map(int fd, std::int64_t offset) {
  if (slot_ < 0) return false;
  install_fault_handler();
  g_slots[slot_].faulted.store(false);
  // In place of what the window showed: the range stays the window's throughout.
  void* shown =
      ::mmap(base_, bytes_, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, static_cast<off_t>(offset));
  if (shown != MAP_FAILED) {
    ::madvise(base_, bytes_, MADV_SEQUENTIAL);
    return true;
  }
  ::mmap(base_, bytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  return false;
}

bool MappedWindow::faulted() const {
  return slot_ >= 0 && g_slots[slot_].faulted.load();
}

}  // namespace tavrin
