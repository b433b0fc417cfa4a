#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "index/article_index.hpp"
#include "platform/byte_search.hpp"
#include "platform/dos_text.hpp"
#include "text/text_match.hpp"

namespace tavrin {

// A place in an article's text as the viewer shows it: a line (80 cells) and a byte in it.
struct TextSpot {
  std::int64_t line = 0;
  std::size_t column = 0;

  friend auto operator<=>(const TextSpot&, const TextSpot&) = default;
};
// Past the last line of any text.
inline constexpr TextSpot kTextEnd{std::numeric_limits<std::int64_t>::max(), 0};

// A text looked for in records: in their fields, and in their texts as the viewer shows them
// (find_text's rule in each line of 80 cells, the TABs expanded). A text is read from the
// log a stretch at a time and searched whole; only the lines where the text may stand are
// laid out as the viewer shows them.
class ArticleSearch {
 public:
  ArticleSearch(std::string_view needle, std::uint8_t tab_width);

  // Whether the record's SIG name, handle, sender ID or title holds the text.
  bool fields_hold(const ArticleRecord& record) const;
  // Whether the record's fields or its text hold it.
  bool record_holds(DosTextReader& log, const ArticleRecord& record);
  // The first place (forward) or the last (backward) at or after `from` and before `to` in
  // the record's text, read from its log.
  std::optional<TextSpot> in_text(DosTextReader& log, const ArticleRecord& record,
                                  SearchDirection direction, TextSpot from = {},
                                  TextSpot to = kTextEnd);

 private:
  // Where in an article's bytes a line that holds the text must have a byte: the first and
  // the last byte of the text's longest piece without a blank, as far apart as there; at a
  // TAB width of 0 the piece's bytes may have TABs between them, so a line with a TAB is
  // looked at too. A text of blanks alone may stand in every line.
  struct Prefilter {
    bool every_line = false;
    BytePair pair;
    bool tabs = false;
  };

  std::string needle_;
  std::uint8_t tab_width_;
  Prefilter prefilter_;
  std::string bytes_;  // the stretch read last
};

}  // namespace tavrin
