#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "index/article_search.hpp"
#include "index/record_view.hpp"
#include "screens/run_context.hpp"
#include "text/text_match.hpp"

namespace tavrin {

// A place in a record's text as the viewer shows it: its line and the byte of the match.
struct TextPlace {
  int record = -1;
  std::int64_t line = 0;
  std::size_t column = 0;
  bool wrapped = false;  // found only past the last record (the first, backward)
};

// "   検索する文字を入力してください。": the question of the search prompt.
inline constexpr std::string_view kSearchQuestion =
    "   \x8C\x9F\x8D\xF5\x82\xB7\x82\xE9\x95\xB6\x8E\x9A\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4"
    "\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B";
// " 見つかりません: " (" Not found: ") and the text, on the key-help line until the next key,
// in the language of the run's messages.
std::string not_found_notice(std::string_view needle, bool japanese);
// " 先頭に戻って見つけました: " (forward) or " 末尾に戻って見つけました: " (backward) and the
// text: the search went past the end, or the start, to find it.
std::string wrapped_notice(std::string_view needle, SearchDirection direction, bool japanese);

// The title list's search: the next record of the view after current (before it, backward),
// wrapping at the end, whose SIG name, handle, sender ID, title or text holds the text. Each
// record's text is read from the log at most once, a stretch at a time. A current record the
// view does not show stands before its first record (after its last, backward).
std::optional<RecordNumber> find_record(RunContext& run, const RecordView& view,
                                        RecordNumber current, std::string_view needle,
                                        SearchDirection direction);
// The same over every record of the run in the list's order.
std::optional<int> find_record(RunContext& run, int current, std::string_view needle,
                               SearchDirection direction);

// The viewer's search: from `from` in the record shown to its end, then the records of the
// view after it, wrapping past the last, and back to the shown record's text before `from`;
// backward the other way round, from the last place before `from`. The places are in the
// lines as the viewer shows them (80 cells each), so that a match is always visible where the
// viewer shows it, and in each line they come in their order, so that the next match in the
// same line comes before the next line. Every text is read from the log, a stretch at a time;
// the line buffer is not touched.
std::optional<TextPlace> find_place(RunContext& run, const RecordView& view, RecordNumber record,
                                    TextSpot from, std::string_view needle,
                                    SearchDirection direction);
// The same over every record of the run in the list's order.
std::optional<TextPlace> find_place(RunContext& run, int record, TextSpot from,
                                    std::string_view needle, SearchDirection direction);

}  // namespace tavrin
