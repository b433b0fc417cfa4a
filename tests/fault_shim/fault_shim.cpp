// Put before the C library (LD_PRELOAD) in end-to-end tests: the calls that the rules in
// TAVRIN_FAULTS name fail as a full disk, a failing disk or a terminal that takes no more bytes
// would make them fail, or have the file swapped under them first.
//
// Rules, ';' between them: CALL:MATCH:WHAT[:ARGUMENT]
//   CALL      write, pwrite, ftruncate, fdatasync, mkdirat, mmap or read
//   MATCH     a text that the file's path holds (as /proc/self/fd tells it), or for mkdirat the
//             path it is given
//   WHAT      ENOSPC, EIO or EAGAIN: the call fails with it. For write and pwrite ARGUMENT is
//             how many bytes go out first (the call that crosses it is cut short there); for
//             EAGAIN every ARGUMENT-th call fails instead (every call without one).
//             swap: once, before the call, the file ARGUMENT is renamed over the file's path.
//             cut: once, after a mapping of the file is made (mmap) or a read of it has
//             returned bytes (read), the file is cut to ARGUMENT bytes, as another program
//             may cut it while it is read.
// The rules are read when the library is loaded, and taken out of the environment with
// LD_PRELOAD, so that the run's child programs are left alone.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kMaxRules = 8;
constexpr std::size_t kText = 256;

enum class Call { write, pwrite, ftruncate, fdatasync, mkdirat, mmap, read, none };

struct Rule {
  Call call = Call::none;
  char match[kText] = {};
  int error = 0;      // 0: swap
  long argument = 0;  // bytes first, every n-th call, or nothing
  char source[kText] = {};
  long passed = 0;       // bytes that went out, or calls seen
  bool swapped = false;  // the swap, or the cut, is made (the logs' threads may race for it)
  bool cut = false;      // cut the file to argument bytes
};

Rule g_rules[kMaxRules];
int g_rule_count = 0;

Call call_named(const char* name) {
  if (strcmp(name, "write") == 0) return Call::write;
  if (strcmp(name, "pwrite") == 0) return Call::pwrite;
  if (strcmp(name, "ftruncate") == 0) return Call::ftruncate;
  if (strcmp(name, "fdatasync") == 0) return Call::fdatasync;
  if (strcmp(name, "mkdirat") == 0) return Call::mkdirat;
  if (strcmp(name, "mmap") == 0) return Call::mmap;
  if (strcmp(name, "read") == 0) return Call::read;
  return Call::none;
}

int error_named(const char* name) {
  if (strcmp(name, "ENOSPC") == 0) return ENOSPC;
  if (strcmp(name, "EIO") == 0) return EIO;
  if (strcmp(name, "EAGAIN") == 0) return EAGAIN;
  return 0;
}

void copy_text(char* to, const char* from) {
  snprintf(to, kText, "%s", from);
}

__attribute__((constructor)) void read_rules() {
  const char* text = getenv("TAVRIN_FAULTS");
  if (text != nullptr) {
    char rules[4096];
    snprintf(rules, sizeof rules, "%s", text);
    char* save_rule = nullptr;
    for (char* rule = strtok_r(rules, ";", &save_rule); rule != nullptr && g_rule_count < kMaxRules;
         rule = strtok_r(nullptr, ";", &save_rule)) {
      char* fields[4] = {};
      int n = 0;
      for (char* p = rule; n < 4 && p != nullptr; ++n) {
        fields[n] = p;
        char* colon = n < 3 ? strchr(p, ':') : nullptr;
        if (colon != nullptr) *colon = '\0';
        p = colon != nullptr ? colon + 1 : nullptr;
      }
      if (n < 3) continue;
      Rule& r = g_rules[g_rule_count++];
      r.call = call_named(fields[0]);
      copy_text(r.match, fields[1]);
      r.error = error_named(fields[2]);
      r.cut = strcmp(fields[2], "cut") == 0;
      if (n == 4 && r.error == 0 && !r.cut) copy_text(r.source, fields[3]);
      if (n == 4 && (r.error != 0 || r.cut)) r.argument = strtol(fields[3], nullptr, 10);
    }
  }
  unsetenv("TAVRIN_FAULTS");
  unsetenv("LD_PRELOAD");
}

bool path_of(int fd, char* path) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, kText - 1);
  if (n < 0) return false;
  path[n] = '\0';
  return true;
}

Rule* rule_for(Call call, const char* path) {
  for (int i = 0; i < g_rule_count; ++i) {
    if (g_rules[i].call == call && strstr(path, g_rules[i].match) != nullptr) return &g_rules[i];
  }
  return nullptr;
}

Rule* rule_for_fd(Call call, int fd, char* path) {
  if (g_rule_count == 0 || !path_of(fd, path)) return nullptr;
  return rule_for(call, path);
}

// What a write may put out under its rule: the count, or -1 with errno set.
ssize_t allowed(Rule* r, const char* path, size_t count) {
  if (r == nullptr) return static_cast<ssize_t>(count);
  if (r->error == 0) {
    if (!r->swapped) {
      r->swapped = true;
      rename(r->source, path);
    }
    return static_cast<ssize_t>(count);
  }
  if (r->error == EAGAIN) {
    ++r->passed;
    if (r->argument <= 1 || r->passed % r->argument == 0) {
      errno = EAGAIN;
      return -1;
    }
    return static_cast<ssize_t>(count);
  }
  const long left = r->argument - r->passed;
  if (left <= 0) {
    errno = r->error;
    return -1;
  }
  return static_cast<ssize_t>(count < static_cast<size_t>(left) ? count
                                                                : static_cast<size_t>(left));
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// A rule that fails the call outright, without a byte count.
bool fails(Call call, int fd) {
  char path[kText];
  Rule* r = rule_for_fd(call, fd, path);
  if (r == nullptr || r->error == 0) return false;
  errno = r->error;
  return true;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buffer, size_t count) {
  static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  char path[kText];
  Rule* r = rule_for_fd(Call::write, fd, path);
  const ssize_t may = allowed(r, path, count);
  if (may < 0) return -1;
  const ssize_t put = next(fd, buffer, static_cast<size_t>(may));
  if (r != nullptr && r->error != EAGAIN && put > 0) r->passed += put;
  return put;
}

static ssize_t shim_pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  static auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  char path[kText];
  Rule* r = rule_for_fd(Call::pwrite, fd, path);
  const ssize_t may = allowed(r, path, count);
  if (may < 0) return -1;
  const ssize_t put = next(fd, buffer, static_cast<size_t>(may), offset);
  if (r != nullptr && r->error != EAGAIN && put > 0) r->passed += put;
  return put;
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  return shim_pwrite(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  return shim_pwrite(fd, buffer, count, offset);
}

int ftruncate(int fd, off_t length) {
  static auto next = real<int (*)(int, off_t)>("ftruncate64");
  if (fails(Call::ftruncate, fd)) return -1;
  return next(fd, length);
}

int ftruncate64(int fd, off_t length) {
  return ftruncate(fd, length);
}

int fdatasync(int fd) {
  static auto next = real<int (*)(int)>("fdatasync");
  if (fails(Call::fdatasync, fd)) return -1;
  return next(fd);
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
  static auto next = real<int (*)(int, const char*, mode_t)>("mkdirat");
  if (Rule* r = rule_for(Call::mkdirat, path); r != nullptr && r->error != 0) {
    errno = r->error;
    return -1;
  }
  return next(dirfd, path, mode);
}

static void* shim_mmap(void* address, size_t length, int protection, int flags, int fd,
                       off_t offset) {
  static auto next = real<void* (*)(void*, size_t, int, int, int, off_t)>("mmap64");
  void* mapped = next(address, length, protection, flags, fd, offset);
  if (mapped == MAP_FAILED || fd < 0) return mapped;
  char path[kText];
  Rule* r = rule_for_fd(Call::mmap, fd, path);
  if (r != nullptr && r->cut && !__atomic_exchange_n(&r->swapped, true, __ATOMIC_SEQ_CST)) {
    // A cut that fails leaves the file whole: the test then sees no failure and says so.
    if (truncate(path, static_cast<off_t>(r->argument)) != 0) {
      __atomic_store_n(&r->swapped, false, __ATOMIC_SEQ_CST);
    }
  }
  return mapped;
}

ssize_t read(int fd, void* buffer, size_t count) {
  static auto next = real<ssize_t (*)(int, void*, size_t)>("read");
  const ssize_t got = next(fd, buffer, count);
  if (got <= 0 || g_rule_count == 0) return got;
  const int saved = errno;
  char path[kText];
  Rule* r = rule_for_fd(Call::read, fd, path);
  if (r != nullptr && r->cut && !__atomic_exchange_n(&r->swapped, true, __ATOMIC_SEQ_CST)) {
    truncate(path, static_cast<off_t>(r->argument));
  }
  errno = saved;
  return got;
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  return shim_mmap(address, length, protection, flags, fd, offset);
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  return shim_mmap(address, length, protection, flags, fd, offset);
}

}  // extern "C"
