// The search of the title list and of the viewer against a slow one: a text found where a
// character of it begins, characters compared whole, ASCII letters in either case; a record
// holds it in its SIG name, handle, sender ID or title, or in a line of its text as the viewer
// shows it (read here the viewer's way and looked through line by line, position by position);
// the viewer goes on from a place in a line, to the next place in the same line first; with
// every set of instructions the scans of the log and of its articles can use. The viewer's own
// reading of a record's lines, counted at once and read back in any order, gives the same lines.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/article_lines.hpp"
#include "common/config.hpp"
#include "common/line_buffer.hpp"
#include "common/names.hpp"
#include "common/run_logs.hpp"
#include "common/run_paths.hpp"
#include "console/headless_console.hpp"
#include "fuzz_support.hpp"
#include "index/log_parser.hpp"
#include "screens/run_context.hpp"
#include "screens/search.hpp"
#include "screens/search_reference.hpp"
#include "text/sjis.hpp"

namespace tavrin::fuzz {
namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The characters of a text from its start: each one's bytes.
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t at = pos;
    take_sjis_char(text, pos);
    out.push_back(text.substr(at, pos - at));
  }
  return out;
}

bool same_character(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.size() == 2) return a == b;
  return upper(a[0]) == upper(b[0]);
}

std::optional<std::size_t> slow_find(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return std::nullopt;
  const std::vector<std::string_view> hay = characters(haystack);
  const std::vector<std::string_view> text = characters(needle);
  std::size_t offset = 0;
  for (std::size_t start = 0; start < hay.size(); ++start) {
    bool all = start + text.size() <= hay.size();
    for (std::size_t k = 0; all && k < text.size(); ++k)
      all = same_character(hay[start + k], text[k]);
    if (all) return offset;
    offset += hay[start].size();
  }
  return std::nullopt;
}

bool slow_record_holds(RunContext& run, int record, std::string_view needle) {
  const ArticleRecord& r = run.index[record];
  for (std::string_view field :
       {r.sig.view(), r.handle.view(), r.sender_id.view(), r.title.view()}) {
    if (slow_find(field, needle)) return true;
  }
  for (const std::string& line : reference::text_lines(run, record)) {
    if (slow_find(line, needle)) return true;
  }
  return false;
}

std::optional<int> slow_find_record(RunContext& run, int current, std::string_view needle,
                                    SearchDirection direction) {
  const int count = run.index.article_count;
  for (int step = 1; step <= count; ++step) {
    const int record = direction == SearchDirection::forward
                           ? (current + step) % count
                           : ((current - step) % count + count) % count;
    if (slow_record_holds(run, record, needle)) return record;
  }
  return std::nullopt;
}

// Every place of the text in a record's lines as the viewer shows them, in their order: each
// line's places (overlapping ones too) one after the other.
struct Place {
  std::int64_t line;
  std::size_t column;
  bool operator<(const Place& other) const {
    return line != other.line ? line < other.line : column < other.column;
  }
};

// The places of every record, worked out once for an input.
struct RecordPlaces {
  std::vector<Place> places;
  std::int64_t count = 0;  // the record's line count
};

std::vector<RecordPlaces> slow_places(RunContext& run, std::string_view needle) {
  const std::vector<std::string_view> text = characters(needle);
  std::vector<RecordPlaces> all;
  for (int record = 0; record < run.index.article_count; ++record) {
    RecordPlaces r;
    const std::vector<std::string> lines = reference::text_lines(run, record);
    r.count = static_cast<std::int64_t>(lines.size());
    for (std::int64_t line = 0; line < r.count; ++line) {
      const std::vector<std::string_view> hay = characters(lines[static_cast<std::size_t>(line)]);
      std::size_t offset = 0;
      for (std::size_t start = 0; start < hay.size(); ++start) {
        bool all_same = start + text.size() <= hay.size();
        for (std::size_t k = 0; all_same && k < text.size(); ++k)
          all_same = same_character(hay[start + k], text[k]);
        if (all_same) r.places.push_back({line, offset});
        offset += hay[start].size();
      }
    }
    all.push_back(std::move(r));
  }
  return all;
}

// The viewer's search from `from` in the record shown: its places at or after `from`
// (forward) or before it (backward), then the other records' first (last) place in their
// order, wrapping, then the shown record's places on the other side of `from`.
std::optional<TextPlace> slow_find_place(const std::vector<RecordPlaces>& all, int record,
                                         TextSpot from, SearchDirection direction) {
  const bool forward = direction == SearchDirection::forward;
  const std::vector<Place>& shown = all[static_cast<std::size_t>(record)].places;
  const Place spot{from.line, from.column};
  const auto in_shown = [&](const Place& p, bool wrapped) {
    return TextPlace{record, p.line, p.column, wrapped};
  };
  if (forward) {
    for (const Place& p : shown) {
      if (!(p < spot)) return in_shown(p, false);
    }
  } else {
    for (auto p = shown.rbegin(); p != shown.rend(); ++p) {
      if (*p < spot) return in_shown(*p, false);
    }
  }
  const int records = static_cast<int>(all.size());
  for (int step = 1; step < records; ++step) {
    const int other =
        forward ? (record + step) % records : ((record - step) % records + records) % records;
    const RecordPlaces& there = all[static_cast<std::size_t>(other)];
    if (there.places.empty()) continue;
    const Place p = forward ? there.places.front() : there.places.back();
    return TextPlace{other, p.line, p.column, forward ? other < record : other > record};
  }
  if (forward) {
    if (!shown.empty() && shown.front() < spot) return in_shown(shown.front(), true);
  } else if (!shown.empty() && !(shown.back() < spot)) {
    return in_shown(shown.back(), true);
  }
  return std::nullopt;
}

bool same_place(const std::optional<TextPlace>& a, const std::optional<TextPlace>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->record == b->record && a->line == b->line && a->column == b->column &&
                a->wrapped == b->wrapped);
}

}  // namespace
}  // namespace tavrin::fuzz

// Byte 0: the TAB width (0-8) and, above it, the instructions the scans use (portable, SSE2,
// AVX2, where the processor has them); byte 1: how long the text is (1-16), then its bytes,
// then the log. The prompt takes blanks but no control byte: a text holding one is made of 'X'
// there.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin;
  using namespace tavrin::fuzz;
  static const ScratchDir dir;
  InputReader in(bytes_of(data, size));
  Config config;
  const std::uint8_t settings = in.byte();
  config.tab_width = static_cast<std::uint8_t>(settings % 9);
  const VectorLevel levels[] = {VectorLevel::portable, VectorLevel::sse2, VectorLevel::avx2};
  VectorLevel level = levels[settings / 9 % 3];
  if (!vector_level_runs(level)) level = best_vector_level();
  std::string needle(in.bytes(in.byte() % 16 + 1));
  for (char& c : needle) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = 'X';
  }
  const std::string_view log_bytes = in.rest();

  // The text in the log's bytes, at every place.
  check(find_text(log_bytes, needle) == slow_find(log_bytes, needle), "find_text differs");

  dir.write("FUZZ.LOG", log_bytes);
  std::optional<DosTextReader> log = DosTextReader::open(dir.file("FUZZ.LOG"));
  check(log.has_value(), "the log does not open");
  log->use_vector_level(level);
  std::vector<ArticleIndex> indexes(1);
  parse_capture_log(*log, ParseSettings{nullptr, dir.file("FUZZ.ID"), true}, indexes[0]);
  if (indexes[0].article_count == 0) return 0;
  const RecordList list(std::move(indexes));
  const RecordList* const index = &list;

  FileFailure failure;
  static std::optional<WorkDirectory> work = WorkDirectory::create(dir.file(""), failure);
  check(work.has_value(), "no work directory");
  TextScreen screen(25);
  HeadlessConsole console;
  RunLogs logs({run_log_of(config, make_derived_names("FUZZ.LOG", dir.file(""), "/tavrin"), *log)});
  logs.keep_reader(0, std::move(*log));
  auto lines = std::make_unique<LineBuffer>();
  RunContext run{screen, console, config, logs, *work, *index, *lines};
  for (int current : {0, index->article_count / 2, index->article_count - 1}) {
    for (SearchDirection direction : {SearchDirection::forward, SearchDirection::backward}) {
      check(find_record(run, current, needle, direction) ==
                slow_find_record(run, current, needle, direction),
            "find_record differs from the slow search");
    }
  }
  // The viewer's search as n and N make it: a new text from the top line shown (the record's
  // first line, one in the middle or its last), the next from the place after the last match
  // (forward) or from that match (backward).
  const std::vector<RecordPlaces> all = slow_places(run, needle);
  for (int record : {0, index->article_count - 1}) {
    const std::int64_t count = all[static_cast<std::size_t>(record)].count;
    std::vector<TextSpot> spots;
    for (std::int64_t top : {std::int64_t{0}, count / 2, std::max<std::int64_t>(count - 1, 0)})
      spots.push_back({top, 0});
    const std::optional<TextPlace> first =
        find_place(run, record, {0, 0}, needle, SearchDirection::forward);
    if (first && first->record == record) {
      spots.push_back({first->line, first->column + 1});
      spots.push_back({first->line, first->column});
    }
    for (const TextSpot& from : spots) {
      for (SearchDirection direction : {SearchDirection::forward, SearchDirection::backward}) {
        const std::optional<TextPlace> place = find_place(run, record, from, needle, direction);
        check(same_place(place, slow_find_place(all, record, from, direction)),
              "find_place differs from the slow search");
      }
    }
  }
  // The viewer's lines, counted when it opens a record and read as they are shown, from the
  // last back to the first, are the walk's.
  for (int record : {0, index->article_count - 1}) {
    const std::vector<std::string> want = reference::text_lines(run, record);
    ShownArticle shown;
    shown.open(logs.reader(0), (*index)[record]);
    check(shown.count() == static_cast<std::int64_t>(want.size()),
          "the viewer counts other lines than the walk gives");
    for (std::int64_t k = shown.count() - 1; k >= 0; k -= 1 + shown.count() / 9) {
      check(shown.line(logs.reader(0), k, config.tab_width, *lines) ==
                want[static_cast<std::size_t>(k)],
            "the viewer shows another line than the walk gives");
    }
  }
  return 0;
}
