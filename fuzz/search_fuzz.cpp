// A search over a capture log: a byte of settings (the TAB width, the instructions the scans
// use), the text searched for, then the log. The title list's and the viewer's searches must
// find what loading every record's text line by line and looking at every line finds.
#include <memory>
#include <string>

#include "common/config.hpp"
#include "common/line_buffer.hpp"
#include "common/names.hpp"
#include "common/run_context.hpp"
#include "common/run_paths.hpp"
#include "console/headless_console.hpp"
#include "fuzz_support.hpp"
#include "index/log_parser.hpp"
#include "screens/article_viewer.hpp"
#include "screens/search.hpp"
#include "screens/search_reference.hpp"

namespace tavrin::fuzz {
namespace {

struct Place {
  int record, line, lines;
  std::size_t column;
  bool wrapped;
  bool operator==(const Place&) const = default;
};

Place place_of(const std::optional<TextPlace>& p) {
  return p ? Place{p->record, p->line, p->lines, p->column, p->wrapped} : Place{-1, 0, 0, 0, false};
}

void search_and_check(const ScratchDir& dir, std::uint8_t settings, std::string_view needle) {
  std::optional<DosTextReader> log = DosTextReader::open(dir.file("FUZZ.LOG"));
  check(log.has_value(), "the log does not open");
  const VectorLevel levels[] = {VectorLevel::portable, VectorLevel::sse2, VectorLevel::avx2};
  const VectorLevel level = levels[(settings >> 4) % 3];
  if (!vector_level_runs(level)) return;
  log->use_vector_level(level);
  auto index = std::make_unique<ArticleIndex>();
  parse_capture_log(*log, ParseSettings{dir.file("FUZZ.SIG"), dir.file("FUZZ.ID"), true}, *index);

  TextScreen screen(25);
  HeadlessConsole console;
  Config config;
  config.tab_width = static_cast<std::uint8_t>(settings & 0x0F);
  DerivedNames names;
  RunPaths paths;
  auto lines = std::make_unique<LineBuffer>();
  RunContext run{screen, console, config, names, paths, *index, *log, *lines, {}};

  const int records = index->article_count;
  for (SearchDirection direction : {SearchDirection::forward, SearchDirection::backward}) {
    for (int current = 0; current < records; ++current) {
      check(find_record(run, current, needle, direction) ==
                reference::find_record(run, current, needle, direction),
            "the title list's search and the slow one disagree");
      // The viewer on this record, from its first line and from its last.
      const int count = load_article_lines(*log, (*index)[current], config.tab_width, *lines);
      for (TextSpot from : {TextSpot{0, 0}, TextSpot{count - 1, 3}}) {
        const LineBuffer shown = *lines;
        const Place fast = place_of(find_place(run, current, count, from, needle, direction));
        const LineBuffer after = *lines;
        *lines = shown;
        const Place slow =
            place_of(reference::find_place(run, current, count, from, needle, direction));
        check(fast == slow, "the viewer's search and the slow one disagree");
        check(after.lines == lines->lines, "the searches leave different lines");
        *lines = shown;
      }
    }
  }
}

}  // namespace
}  // namespace tavrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrin::fuzz;
  static const ScratchDir dir;
  InputReader input(bytes_of(data, size));
  const std::uint8_t settings = input.byte();
  const std::string needle(input.bytes(input.byte() % 12));
  dir.write("FUZZ.LOG", input.rest());
  search_and_check(dir, settings, needle);
  return 0;
}
