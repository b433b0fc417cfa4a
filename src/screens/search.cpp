#include "screens/search.hpp"

#include <string>

#include "screens/notices.hpp"

namespace tavrin {

namespace {

int next_position(int position, int count, SearchDirection direction) {
  return direction == SearchDirection::forward ? (position + 1) % count
                                               : (position + count - 1) % count;
}

// The position a search over the view starts from: the record's, or for a record the view
// does not show, the place just before the first (forward) or just after the last, so that a
// search from it goes through them all.
int start_position(const RecordView& view, RecordNumber record, SearchDirection direction) {
  if (const std::optional<Position> at = view.position_of(record)) return at->value;
  return direction == SearchDirection::forward ? view.size() - 1 : 0;
}

// A notice on the key-help line: its text and the text searched for, cut to the row.
std::string search_notice(std::string_view what, std::string_view needle) {
  std::string notice(what);
  notice += needle;
  return help_line_notice(notice);
}

// The record's text within [from, to), as the search found it there.
std::optional<TextPlace> place_in(RunContext& run, ArticleSearch& search, int record,
                                  SearchDirection direction, TextSpot from, TextSpot to) {
  const ArticleRecord& r = run.index[record];
  const std::optional<TextSpot> spot = search.in_text(run.reader_of(r), r, direction, from, to);
  if (!spot) return std::nullopt;
  return TextPlace{record, spot->line, spot->column};
}

}  // namespace

std::string not_found_notice(std::string_view needle, bool japanese) {
  // " 見つかりません: "
  constexpr HelpText kNotFound = {" Not found: ",
                                  " \x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1: "};
  return search_notice(in_language(kNotFound, japanese), needle);
}

std::string wrapped_notice(std::string_view needle, SearchDirection direction, bool japanese) {
  // " 先頭に戻って見つけました: " and " 末尾に戻って見つけました: "
  constexpr HelpText kFromTheTop = {
      " Found on from the top: ",
      " \x90\xE6\x93\xAA\x82\xC9\x96\xDF\x82\xC1\x82\xC4\x8C\xA9\x82\xC2"
      "\x82\xAF\x82\xDC\x82\xB5\x82\xBD: "};
  constexpr HelpText kFromTheEnd = {
      " Found on from the end: ",
      " \x96\x96\x94\xF6\x82\xC9\x96\xDF\x82\xC1\x82\xC4\x8C\xA9\x82\xC2"
      "\x82\xAF\x82\xDC\x82\xB5\x82\xBD: "};
  return search_notice(
      in_language(direction == SearchDirection::forward ? kFromTheTop : kFromTheEnd, japanese),
      needle);
}

std::optional<RecordNumber> find_record(RunContext& run, const RecordView& view,
                                        RecordNumber current, std::string_view needle,
                                        SearchDirection direction) {
  const int count = view.size();
  if (needle.empty() || count == 0) return std::nullopt;
  int position = start_position(view, current, direction);
  ArticleSearch search(needle, run.tab());
  for (int tried = 0; tried < count; ++tried) {
    position = next_position(position, count, direction);
    const RecordNumber record = view.record_at(Position{position});
    const ArticleRecord& r = run.index[record.value];
    if (search.record_holds(run.reader_of(r), r)) return record;
  }
  return std::nullopt;
}

std::optional<int> find_record(RunContext& run, int current, std::string_view needle,
                               SearchDirection direction) {
  const std::optional<RecordNumber> found =
      find_record(run, RecordView(run.index), RecordNumber{current}, needle, direction);
  if (!found) return std::nullopt;
  return found->value;
}

std::optional<TextPlace> find_place(RunContext& run, const RecordView& view, RecordNumber shown,
                                    TextSpot from, std::string_view needle,
                                    SearchDirection direction) {
  const int records = view.size();
  if (needle.empty() || records == 0) return std::nullopt;
  const int record = shown.value;
  const bool forward = direction == SearchDirection::forward;
  ArticleSearch search(needle, run.tab());
  // The shown record's text on this side of `from`, then the records after it (before it).
  if (std::optional<TextPlace> here = forward
                                          ? place_in(run, search, record, direction, from, kTextEnd)
                                          : place_in(run, search, record, direction, {}, from)) {
    return here;
  }
  const int shown_at = start_position(view, shown, direction);
  int other = shown_at;
  for (int tried = 1; tried < records; ++tried) {
    other = next_position(other, records, direction);
    if (std::optional<TextPlace> there =
            place_in(run, search, view.record_at(Position{other}).value, direction, {}, kTextEnd)) {
      there->wrapped = forward ? other < shown_at : other > shown_at;
      return there;
    }
  }
  // Around to the shown record: its text on the other side of `from`.
  std::optional<TextPlace> around = forward
                                        ? place_in(run, search, record, direction, {}, from)
                                        : place_in(run, search, record, direction, from, kTextEnd);
  if (around) around->wrapped = true;
  return around;
}

std::optional<TextPlace> find_place(RunContext& run, int record, TextSpot from,
                                    std::string_view needle, SearchDirection direction) {
  return find_place(run, RecordView(run.index), RecordNumber{record}, from, needle, direction);
}

}  // namespace tavrin
