/*
 * Prepares a record for use outside the viewer: its Shift-JIS text with or without the header,
 * that text in another codeset, and a file name for it. The text stays Shift-JIS until
 * text_in_codeset converts it.
 */
#include "requests/record_text.hpp"

#include <optional>

#include "index/article_text.hpp"
#include "requests/quote_file.hpp"
#include "text/glyphs.hpp"
#include "text/sjis.hpp"

namespace tavrin {

std::string record_text_sjis(DosTextReader& log, const ArticleRecord& record) {
  std::string text;
  ArticleText(log, record).append_rest(text);
  return text;
}

std::string record_sjis(DosTextReader& log, const ArticleRecord& record) {
  return quote_header(record) + record_text_sjis(log, record);
}

std::string text_in_codeset(std::string_view sjis, std::uint8_t tab_width,
                            std::string_view codeset) {
  std::string expanded;
  expanded.reserve(sjis.size());
  expand_tabs(sjis, tab_width, expanded);
  const Glyphs glyphs(codeset);
  return convert_stream_text(glyphs, expanded, "\n");
}

std::string save_name(const ArticleRecord& record) {
  const std::string_view sig = record.sig;
  std::string name;
  for (std::size_t i = 0; i < sig.size(); ++i) {
    // Pairs are taken whole because a second byte can look like ASCII, even a backslash.
    if (is_double_at(sig, i)) {
      name.append(sig.substr(i, 2));
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(sig[i]);
    const bool ascii_kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    // 0xA1 to 0xDF are the single-byte katakana.
    if (ascii_kept || (c >= 0xA1 && c <= 0xDF)) name += static_cast<char>(c);
  }
  // A name beginning with a dot would be hidden, and "." or ".." no file's name.
  name.erase(0, name.find_first_not_of('.'));
  std::string digits;
  for (char c : record.num.view()) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // SIG "..A/B" with number " 12" becomes "AB-12.txt"; with either part empty the '-' is left out.
  if (!name.empty() && !digits.empty()) name += '-';
  name += digits;
  if (name.empty()) name = "record";
  return name + ".txt";
}

}  // namespace tavrin
