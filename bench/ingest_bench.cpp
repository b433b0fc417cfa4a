// The whole parse of the log, with and without an ID file, against reading the same files with
// read() and counting their newlines with memchr: what the disk and the page cache allow.
// Inputs from bench/make_inputs.py, in the directory that TAVRIN_BENCH_INPUTS names.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/run_context.hpp"
#include "console/headless_console.hpp"
#include "index/article_text.hpp"
#include "index/handle_lookup.hpp"
#include "index/log_parser.hpp"
#include "screens/search.hpp"

namespace {

std::string input(const char* name) {
  const char* dir = std::getenv("TAVRIN_BENCH_INPUTS");
  return std::string(dir != nullptr ? dir : ".") + "/" + name;
}

const char* id_file(int which) {
  return which == 1 ? "BIG.ID" : "BIG2.ID";
}

std::int64_t count_newlines(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::vector<char> buffer(128 * 1024);
  std::int64_t lines = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got <= 0) break;
    const char* p = buffer.data();
    const char* end = p + got;
    while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
      ++lines;
      p = static_cast<const char*>(lf) + 1;
    }
  }
  ::close(fd);
  return lines;
}

void parse(benchmark::State& state, const std::string& id_path) {
  for (auto _ : state) {
    std::optional<tavrin::DosTextReader> log = tavrin::DosTextReader::open(input("BIG.LOG"));
    if (!log) {
      state.SkipWithError("no BIG.LOG");
      return;
    }
    // The SIG list is made anew by every run, as the program makes it.
    std::optional<tavrin::DosTextWriter> sig_list =
        tavrin::DosTextWriter::create(input("@TAVRIN@.SIG"));
    auto index = std::make_unique<tavrin::ArticleIndex>();
    tavrin::parse_capture_log(*log, tavrin::ParseSettings{&*sig_list, id_path, true}, *index);
    sig_list->close();
    if (index->article_count != tavrin::ArticleIndex::kCapacity) {
      state.SkipWithError("not every record found");
      return;
    }
    benchmark::DoNotOptimize(index->records[299].line_no);
  }
}

void BM_LogReadBaseline(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(count_newlines(input("BIG.LOG")));
}

void BM_LogParse(benchmark::State& state) {
  parse(state, input("NO-SUCH.ID"));
}

void BM_IdReadBaseline(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(count_newlines(input(id_file(static_cast<int>(state.range(0))))));
}

// The lookup alone, for the records that the parse found: what the ID file adds.
void BM_HandleLookup(benchmark::State& state) {
  std::optional<tavrin::DosTextReader> log = tavrin::DosTextReader::open(input("BIG.LOG"));
  if (!log) {
    state.SkipWithError("no BIG.LOG");
    return;
  }
  auto index = std::make_unique<tavrin::ArticleIndex>();
  tavrin::parse_capture_log(*log, tavrin::ParseSettings{nullptr, input("NO-SUCH.ID"), true},
                            *index);
  const std::string id_path = input(id_file(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    tavrin::resolve_handles(*index, id_path);
    benchmark::DoNotOptimize(index->records[0].handle.data());
  }
  if (index->records[0].handle == index->records[0].sender_id) {
    state.SkipWithError("the ID file named nobody");
  }
}

// The log parsed once, with what a search needs around it.
struct SearchRun {
  std::optional<tavrin::DosTextReader> log = tavrin::DosTextReader::open(input("BIG.LOG"));
  std::unique_ptr<tavrin::ArticleIndex> index = std::make_unique<tavrin::ArticleIndex>();
  tavrin::TextScreen screen{25};
  tavrin::HeadlessConsole console;
  tavrin::Config config;
  tavrin::DerivedNames names;
  tavrin::RunPaths paths;
  std::unique_ptr<tavrin::LineBuffer> lines = std::make_unique<tavrin::LineBuffer>();
  std::optional<tavrin::WorkDirectory> work;

  SearchRun() {
    tavrin::FileFailure failure;
    work = tavrin::WorkDirectory::create(input(""), failure);
    if (log) {
      tavrin::parse_capture_log(*log, tavrin::ParseSettings{nullptr, input("NO-SUCH.ID"), true},
                                *index);
    }
  }
  tavrin::RunContext context() {
    return tavrin::RunContext{screen, console, config, names,  paths,
                              *work,  *index,  *log,   *lines, {}};
  }
};

// Where the text that the viewer shows of each record begins and ends in the log: from its
// position to its end marker, the end of the log or its 200th line.
std::vector<std::pair<std::int64_t, std::int64_t>> shown_ranges(SearchRun& run) {
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
  for (int i = 0; i < run.index->article_count; ++i) {
    const tavrin::ArticleRecord& r = (*run.index)[i];
    if (r.log_pos == 0) continue;
    tavrin::seek_article(*run.log, r);
    tavrin::ArticleText text(*run.log);
    std::int64_t end = run.log->tell();
    for (int line = 0; line < tavrin::LineBuffer::kLines && text.next_piece(); ++line)
      end = run.log->tell();
    ranges.emplace_back(r.log_pos, end);
  }
  return ranges;
}

// A search for a text that is nowhere: every record's names and the text the viewer shows
// of it, each article read once.
void BM_SearchEveryArticle(benchmark::State& state) {
  SearchRun run;
  if (!run.log || run.index->article_count != tavrin::ArticleIndex::kCapacity) {
    state.SkipWithError("no BIG.LOG");
    return;
  }
  tavrin::RunContext context = run.context();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        tavrin::find_record(context, 0, "NOWHERE-IN-THE-LOG", tavrin::SearchDirection::forward));
  }
}

// The same bytes read with pread and their newlines counted.
void BM_ArticleBytesBaseline(benchmark::State& state) {
  SearchRun run;
  if (!run.log) {
    state.SkipWithError("no BIG.LOG");
    return;
  }
  const auto ranges = shown_ranges(run);
  const int fd = ::open(input("BIG.LOG").c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<char> buffer;
  for (auto _ : state) {
    std::int64_t lines = 0;
    for (const auto& [from, to] : ranges) {
      buffer.resize(static_cast<std::size_t>(to - from));
      const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), from);
      const char* p = buffer.data();
      const char* end = p + (got > 0 ? got : 0);
      while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
        ++lines;
        p = static_cast<const char*>(lf) + 1;
      }
    }
    benchmark::DoNotOptimize(lines);
  }
  ::close(fd);
}

}  // namespace

BENCHMARK(BM_SearchEveryArticle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArticleBytesBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LogReadBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LogParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdReadBaseline)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandleLookup)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
