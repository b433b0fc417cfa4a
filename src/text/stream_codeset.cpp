/*
 * Decides which codeset terminal text takes and brings text typed there back to Shift-JIS. A
 * locale's codeset name is folded and looked up in two lists of Japanese codesets, and a name in
 * neither list counts as UTF-8. The kind found this way picks the path for the text: Shift-JIS
 * passes through unchanged, while EUC and UTF-8 are split into single characters that go one by
 * one through a Recoder, so that a bad one costs only its own place.
 */
#include "text/stream_codeset.hpp"

#include <langinfo.h>

#include <cctype>
#include <cerrno>
#include <clocale>

namespace tavrin {

namespace {

// Upper case without '-' and '_', so that "eucJP", "EUC-JP" and "EUC_JP" compare equal.
std::string folded(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// Compared with folded names, so entries must be in upper case without '-' or '_': "Shift_JIS"
// arrives here as "SHIFTJIS".
constexpr std::string_view kShiftJisNames[] = {
    "SHIFTJIS", "SJIS", "CP932", "MS932", "WINDOWS31J", "SHIFTJISX0213",
};
constexpr std::string_view kEucNames[] = {"EUCJP", "EUCJPMS", "EUCJISX0213"};

}  // namespace

std::string stream_codeset_for(std::string_view locale_codeset) {
  const std::string name = folded(locale_codeset);
  for (std::string_view japanese : kShiftJisNames) {
    // The caller's own spelling goes back, not the folded one, because the result is used as an
    // iconv name.
    if (name == japanese) return std::string(locale_codeset);
  }
  for (std::string_view japanese : kEucNames) {
    if (name == japanese) return std::string(locale_codeset);
  }
  return "UTF-8";
}

CodesetKind codeset_kind(std::string_view codeset) {
  const std::string name = folded(codeset);
  for (std::string_view sjis : kShiftJisNames) {
    if (name == sjis) return CodesetKind::shift_jis;
  }
  for (std::string_view euc : kEucNames) {
    if (name == euc) return CodesetKind::euc;
  }
  return CodesetKind::unicode;
}

std::string euc_table(std::string_view codeset) {
  // glibc's EUC-JP goes through the JIS tables, which lack or move CP932's ～ ∥ － ￠ ￡ ￢ and
  // know neither NEC row 13 nor the IBM kanji; EUC-JIS-2004 is a table of its own.
  if (folded(codeset).starts_with("EUCJP")) return "EUC-JP-MS";
  return std::string(codeset);
}

std::string terminal_codeset() {
  // Must come before nl_langinfo: a C program starts in the "C" locale, whose codeset says nothing
  // about the user's terminal.
  std::setlocale(LC_CTYPE, "");
  return stream_codeset_for(nl_langinfo(CODESET));
}

Recoder::Recoder(const char* to, const char* from) : cd_(iconv_open(to, from)) {}

Recoder::~Recoder() {
  if (usable()) iconv_close(cd_);
}

bool Recoder::convert(std::string_view in, std::string& out) {
  if (!usable()) return false;
  // Puts the descriptor back into its initial state, so that a failed call before this one leaves
  // nothing behind.
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  std::string input(in);
  char* src = input.data();
  std::size_t src_left = input.size();
  char buffer[64];
  // Collected apart from out, which is touched only once the whole input has converted.
  std::string result;
  // A full buffer (E2BIG) is no failure: src has moved on, and the next round takes the rest.
  while (src_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    std::size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
    result.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    // glibc counts irreversible conversions (a character it replaced) in r.
    if (r != static_cast<std::size_t>(-1) && r > 0) return false;
  }
  char* dst = buffer;
  std::size_t dst_left = sizeof buffer;
  // With no input, iconv writes what a stateful codeset needs to return to its initial state.
  if (iconv(cd_, nullptr, nullptr, &dst, &dst_left) == static_cast<std::size_t>(-1)) return false;
  result.append(buffer, static_cast<std::size_t>(dst - buffer));
  out += result;
  return true;
}

namespace {

constexpr std::string_view kGetaSjis = "\x81\xAC";  // 〓

// The bytes of the character that starts at text[pos] in the codeset, judged by its bytes
// alone; 0 where no character can start or the text ends too soon.
std::size_t character_length(std::string_view text, std::size_t pos, CodesetKind kind) {
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t first = at(pos);
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (kind == CodesetKind::euc) {
    low = 0xA1;
    high = 0xFE;
    if (first == 0x8E || (first >= 0xA1 && first <= 0xFE)) length = 2;
    if (first == 0x8F) length = 3;
  } else {
    if (first >= 0xC2 && first <= 0xDF) length = 2;
    if (first >= 0xE0 && first <= 0xEF) length = 3;
    if (first >= 0xF0 && first <= 0xF4) length = 4;
  }
  // A character cut off by the end of the text counts as invalid here, which also keeps the loop
  // below inside the text.
  if (length == 0 || pos + length > text.size()) return 0;
  for (std::size_t i = pos + 1; i < pos + length; ++i) {
    if (at(i) < low || at(i) > high) return 0;
  }
  return length;
}

}  // namespace

std::string sjis_from_terminal_text(std::string_view text, std::string_view codeset) {
  const std::string stream = stream_codeset_for(codeset);
  const CodesetKind kind = codeset_kind(stream);
  if (kind == CodesetKind::shift_jis) return std::string(text);
  const std::string from = kind == CodesetKind::euc ? euc_table(stream) : "UTF-8";
  Recoder to_sjis("CP932", from.c_str());
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<std::uint8_t>(text[pos]) < 0x80) {
      out += text[pos++];
      continue;
    }
    const std::size_t length = character_length(text, pos, kind);
    // A failed convert adds nothing to out, so the 〓 stands alone for the character.
    if (length == 0 || !to_sjis.convert(text.substr(pos, length), out)) out += kGetaSjis;
    // An invalid byte is skipped alone: a text ending in E3 81 gives two 〓, one for each byte.
    pos += length == 0 ? 1 : length;
  }
  return out;
}

}  // namespace tavrin
