#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::fuzz {

// A broken invariant: says which and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(std::string_view what);
inline void check(bool holds, std::string_view what) {
  if (!holds) fail(what);
}

// The fuzz input as bytes.
inline std::string_view bytes_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Reads an input front to back; past its end every read gives 0 or nothing.
class InputReader {
 public:
  explicit InputReader(std::string_view input) : rest_(input) {}
  bool empty() const { return rest_.empty(); }
  std::uint8_t byte();
  std::uint16_t word();
  std::string_view bytes(std::size_t count);
  std::string_view rest();

 private:
  std::string_view rest_;
};

// A directory of its own for the files of one fuzzing process, made on first use.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string file(std::string_view name) const;
  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;
  void remove(std::string_view name) const;

 private:
  std::string path_;
};

// One piece of a DOS text file as its reader must deliver it, worked out from the raw bytes
// on their own: up to max bytes, CR LF as '\n', the first Ctrl-Z the end.
struct ExpectedPiece {
  std::string bytes;
  std::int64_t end = 0;  // raw offset just after the piece
  // The piece as a C string without its newline.
  std::string_view line() const;
};
std::vector<ExpectedPiece> expected_pieces(std::string_view raw, std::size_t max);

// The text of a codeset (iconv name) as code points; false when it is not valid there.
bool decode(std::string_view bytes, const char* codeset, std::u32string& out);

}  // namespace tavrin::fuzz
