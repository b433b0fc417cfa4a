#pragma once

#include <iconv.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "text/sjis.hpp"

namespace tavrin {

// The iconv name of the codeset that text to the terminal takes, given the codeset that the
// locale names (nl_langinfo(CODESET)): a Japanese legacy codeset stays as it is, anything
// else that cannot hold Japanese text becomes UTF-8.
std::string stream_codeset_for(std::string_view locale_codeset);
// Takes the locale from the environment (LC_CTYPE only) and answers as above.
std::string terminal_codeset();

// How a codeset holds the text's double-byte characters.
enum class CodesetKind : std::uint8_t {
  unicode,    // UTF-8, or a codeset without them: through Unicode
  shift_jis,  // the CP932 bytes themselves
  euc,        // EUC: a table that converts CP932 bytes directly
};
CodesetKind codeset_kind(std::string_view codeset);
// The iconv name of the CP932-compatible table for an EUC codeset.
std::string euc_table(std::string_view codeset);

// One iconv conversion, opened once.
class Recoder {
 public:
  Recoder(const char* to, const char* from);
  ~Recoder();
  Recoder(const Recoder&) = delete;
  Recoder& operator=(const Recoder&) = delete;

  bool usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts the whole input or fails, leaving out as it was.
  bool convert(std::string_view in, std::string& out);

 private:
  iconv_t cd_;
};

// Text typed in the terminal's codeset (a log file name on the command line) as Shift-JIS:
// ASCII stays, every character or invalid byte without a Shift-JIS form becomes 〓.
std::string sjis_from_terminal_text(std::string_view text, std::string_view codeset);

}  // namespace tavrin
