/*
 * Gives the fuzz targets their common ground: input cut into values, a private directory for
 * files, and results worked out independently for comparison. The readers consume one view from
 * its front, so the order of calls decides which bytes become which value. A setup failure, such
 * as a scratch file that cannot be written, aborts through fail() just as a broken invariant does,
 * while undecodable text is only reported as false.
 */
#include "fuzz_support.hpp"

#include <iconv.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tavrin::fuzz {

void fail(std::string_view what) {
  std::fprintf(stderr, "\n*** invariant broken: %.*s\n", static_cast<int>(what.size()),
               what.data());
  std::abort();
}

std::uint8_t InputReader::byte() {
  if (rest_.empty()) return 0;
  const auto b = static_cast<std::uint8_t>(rest_.front());
  rest_.remove_prefix(1);
  return b;
}

std::uint16_t InputReader::word() {
  // Read in its own statement because the operands of | have no fixed order; with only 0x12 left
  // the word is 0x1200.
  const std::uint8_t high = byte();
  return static_cast<std::uint16_t>((high << 8) | byte());
}

std::string_view InputReader::bytes(std::size_t count) {
  std::string_view taken = rest_.substr(0, count);
  rest_.remove_prefix(taken.size());
  return taken;
}

std::string_view InputReader::rest() {
  return bytes(rest_.size());
}

ScratchDir::ScratchDir() {
  // mkdtemp replaces the X's in place, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) fail("no scratch directory");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::file(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void ScratchDir::write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write a scratch file");
}

std::string ScratchDir::read(std::string_view name) const {
  std::ifstream in(file(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ScratchDir::remove(std::string_view name) const {
  ::unlink(file(name).c_str());
}

std::string_view ExpectedPiece::line() const {
  std::string_view line = bytes;
  if (std::size_t nul = line.find('\0'); nul != std::string_view::npos) return line.substr(0, nul);
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

// max must be at least 1, or pos would never advance. CR LF counts as one byte: with max 3,
// "ab\r\nc" gives "ab\n" with end 4, then "c" with end 5. A CR without LF stays.
std::vector<ExpectedPiece> expected_pieces(std::string_view raw, std::size_t max) {
  const std::size_t end = std::min(raw.find('\x1a'), raw.size());
  std::vector<ExpectedPiece> pieces;
  std::size_t pos = 0;
  while (pos < end) {
    ExpectedPiece piece;
    while (piece.bytes.size() < max && pos < end) {
      char c = raw[pos++];
      if (c == '\r' && pos < end && raw[pos] == '\n') {
        ++pos;
        c = '\n';
      }
      piece.bytes += c;
      if (c == '\n') break;
    }
    piece.end = static_cast<std::int64_t>(pos);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

bool decode(std::string_view bytes, const char* codeset, std::u32string& out) {
  iconv_t cd = iconv_open("UTF-32LE", codeset);
  if (cd == reinterpret_cast<iconv_t>(-1)) fail("iconv cannot open a codeset");
  std::string in(bytes);
  // Four bytes for each input byte, with some spare; naming the byte order in UTF-32LE keeps iconv
  // from adding a byte order mark.
  std::string buffer(in.size() * 4 + 16, '\0');
  char* src = in.data();
  std::size_t src_left = in.size();
  char* dst = buffer.data();
  std::size_t dst_left = buffer.size();
  const std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  // A character cut off at the end also lands here, and out keeps its old content.
  if (r == static_cast<std::size_t>(-1) || src_left != 0) return false;
  const std::size_t produced = buffer.size() - dst_left;
  out.clear();
  for (std::size_t i = 0; i + 3 < produced; i += 4) {
    char32_t c = 0;
    // Highest byte first, whatever the host's order: 42 30 00 00 becomes U+3042.
    for (int k = 3; k >= 0; --k)
      c = (c << 8) | static_cast<unsigned char>(buffer[i + static_cast<std::size_t>(k)]);
    out += c;
  }
  return true;
}

}  // namespace tavrin::fuzz
