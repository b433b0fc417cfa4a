/*
 * Turns field bytes into the escaped text of state files and back, reads such a file whole under a
 * size limit, and judges whether a directory may hold it. append_state_field and state_field are
 * inverses and must agree on which bytes are escaped: the reader refuses a raw control byte.
 */
#include "common/state_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavrin {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void append_state_field(std::string& out, std::string_view field, bool starts_line) {
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto b = static_cast<unsigned char>(field[i]);
    // Bytes are tested singly, so a Shift-JIS character 0x83 0x5C becomes 0x83 followed by the
    // four characters \x5C.
    if (b < 0x20 || b == 0x7F || b == '\\' || (b == '#' && i == 0 && starts_line)) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += static_cast<char>(b);
    }
  }
}

std::optional<std::string> state_field(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto b = static_cast<unsigned char>(field[i]);
    if (b < 0x20 || b == 0x7F) return std::nullopt;
    if (b != '\\') {
      out += field[i];
      continue;
    }
    // The length test comes first, so that the x and both digits can be read without passing the
    // field's end.
    if (field.size() - i < 4 || field[i + 1] != 'x') return std::nullopt;
    const int high = hex_value(field[i + 2]);
    const int low = hex_value(field[i + 3]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    // Skips x and the two digits; the loop's own step passes the backslash.
    i += 3;
  }
  return out;
}

bool read_state_bytes(int fd, std::string& bytes, off_t largest, FileFailure& failure) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal that interrupts the read is no failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failure.error = errno;
      return false;
    }
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Tested after appending, so on this false bytes may exceed the limit by up to one buffer.
    if (bytes.size() > static_cast<std::size_t>(largest)) return false;
  }
}

const char* state_directory_refusal(const OpenDirectory& directory) {
  const struct stat& st = directory.status();
  if (st.st_uid != ::geteuid()) return "another user owns this directory";
  // With the sticky bit, other users cannot rename or remove entries they do not own, so a shared
  // directory is accepted.
  if (directory.others_can_write() && (st.st_mode & S_ISVTX) == 0) {
    return "others can write this directory and it has no sticky bit";
  }
  return nullptr;
}

}  // namespace tavrin
