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

#include "index/handle_lookup.hpp"
#include "index/log_parser.hpp"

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
  const tavrin::ParseSettings settings{input("@TAVRIN@.SIG"), id_path, true};
  for (auto _ : state) {
    std::optional<tavrin::DosTextReader> log = tavrin::DosTextReader::open(input("BIG.LOG"));
    if (!log) {
      state.SkipWithError("no BIG.LOG");
      return;
    }
    auto index = std::make_unique<tavrin::ArticleIndex>();
    tavrin::parse_capture_log(*log, settings, *index);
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
  tavrin::parse_capture_log(
      *log, tavrin::ParseSettings{input("@TAVRIN@.SIG"), input("NO-SUCH.ID"), true}, *index);
  const std::string id_path = input(id_file(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    tavrin::resolve_handles(*index, id_path);
    benchmark::DoNotOptimize(index->records[0].handle.data());
  }
  if (index->records[0].handle == index->records[0].sender_id) {
    state.SkipWithError("the ID file named nobody");
  }
}

}  // namespace

BENCHMARK(BM_LogReadBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LogParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdReadBaseline)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandleLookup)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
