// Reading the logs and the ID file, and a search over every article, each against what the
// machine allows for the same bytes, the two run in turn so that the load of the machine falls
// on both alike:
//
//   ingest_bench DIR parse LOG ROUNDS    the whole parse of DIR/LOG (no ID file) against
//                                        read() and a vectorised newline count of the file
//   ingest_bench DIR lookup ID ROUNDS    the handles of BIG.LOG's records from DIR/ID against
//                                        reading the ID file so
//   ingest_bench DIR search LOG ROUNDS   the title list's search for a text that is nowhere,
//                                        over every record of DIR/LOG, against pread() of the
//                                        bytes the viewer shows of each article and memmem()
//
// Prints two lines, "value T..." and "baseline T...": the milliseconds of every round.
// Inputs from bench/make_inputs.py. Every file is read once before the rounds, so that the
// figures are those of the page cache.
#include <fcntl.h>
#include <immintrin.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/names.hpp"
#include "common/run_logs.hpp"
#include "console/headless_console.hpp"
#include "index/article_text.hpp"
#include "index/handle_lookup.hpp"
#include "index/log_parser.hpp"
#include "index/record_list.hpp"
#include "screens/run_context.hpp"
#include "screens/search.hpp"

namespace {

constexpr std::size_t kBaselineBlock = 128 * 1024;
constexpr std::string_view kNowhere = "NOWHERE-IN-THE-LOG";

std::string g_dir;

std::string input(const std::string& name) {
  return g_dir + "/" + name;
}

// Keeps a value from being optimised away.
template <typename T>
void keep(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

__attribute__((target("avx2"))) std::int64_t newlines_avx2(const char* p, std::size_t n) {
  std::int64_t lines = 0;
  const __m256i lf = _mm256_set1_epi8('\n');
  std::size_t i = 0;
  for (; i + 128 <= n; i += 128) {
    for (int k = 0; k < 4; ++k) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32 * k));
      lines +=
          __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf))));
    }
  }
  for (; i < n; ++i)
    lines += p[i] == '\n';
  return lines;
}

std::int64_t newlines_sse2(const char* p, std::size_t n) {
  std::int64_t lines = 0;
  const __m128i lf = _mm_set1_epi8('\n');
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    lines += __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))));
  }
  for (; i < n; ++i)
    lines += p[i] == '\n';
  return lines;
}

std::int64_t newlines(const char* p, std::size_t n) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 ? newlines_avx2(p, n) : newlines_sse2(p, n);
}

// read() of the whole file and its newlines counted, the way a fast line counter does.
std::int64_t count_newlines(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  static std::vector<char> buffer(kBaselineBlock);
  std::int64_t lines = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got <= 0) break;
    lines += newlines(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  return lines;
}

// The records of every log bench/make_inputs.py writes.
constexpr int kRecordsOfALog = 300;

void fail(const std::string& what) {
  std::fprintf(stderr, "ingest_bench: %s\n", what.c_str());
  std::exit(1);
}

std::unique_ptr<tavrin::ArticleIndex> parse_log(const std::string& log_name,
                                                tavrin::DosTextReader& log) {
  auto index = std::make_unique<tavrin::ArticleIndex>();
  // The SIG list is made anew by every parse, as the program makes it.
  std::optional<tavrin::DosTextWriter> sig_list =
      tavrin::DosTextWriter::create(input("@TAVRIN@.SIG"));
  tavrin::parse_capture_log(
      log, tavrin::ParseSettings{sig_list ? &*sig_list : nullptr, input("NO-SUCH.ID"), true},
      *index);
  if (sig_list) sig_list->close();
  if (index->article_count != kRecordsOfALog) {
    fail("not every record found in " + log_name);
  }
  return index;
}

tavrin::DosTextReader open_log(const std::string& log_name) {
  std::optional<tavrin::DosTextReader> log = tavrin::DosTextReader::open(input(log_name));
  if (!log) fail("no " + input(log_name));
  return std::move(*log);
}

// The log parsed once, with what a search needs around it.
struct SearchRun {
  tavrin::TextScreen screen{25};
  tavrin::HeadlessConsole console;
  tavrin::Config config;
  tavrin::RecordList index;
  tavrin::RunLogs logs;
  std::unique_ptr<tavrin::LineBuffer> lines = std::make_unique<tavrin::LineBuffer>();
  std::optional<tavrin::WorkDirectory> work;

  explicit SearchRun(const std::string& log_name) {
    tavrin::DosTextReader log = open_log(log_name);
    std::vector<tavrin::ArticleIndex> indexes;
    indexes.push_back(std::move(*parse_log(log_name, log)));
    index = tavrin::RecordList(std::move(indexes));
    logs = tavrin::RunLogs({tavrin::run_log_of(
        config, tavrin::make_derived_names(log_name, input(""), "/tavrin"), log)});
    logs.keep_reader(0, std::move(log));
    tavrin::FileFailure failure;
    work = tavrin::WorkDirectory::create(input(""), failure);
    if (!work) fail("no work directory in " + input(""));
  }
  tavrin::DosTextReader& log() { return logs.reader(0); }
  tavrin::RunContext context() {
    return tavrin::RunContext{screen, console, config, logs, *work, index, *lines};
  }
};

// Where the text that the viewer shows of each record begins and ends in the log: from its
// position to its end marker, the end of the log or its 200th line.
std::vector<std::pair<std::int64_t, std::int64_t>> shown_ranges(SearchRun& run) {
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
  tavrin::DosTextReader& log = run.log();
  for (int i = 0; i < run.index.article_count; ++i) {
    const tavrin::ArticleRecord& r = run.index[i];
    if (tavrin::record_kind(r) == tavrin::RecordKind::telegram) continue;
    tavrin::seek_article(log, r);
    tavrin::ArticleText text(log);
    std::int64_t end = log.tell();
    for (int line = 0; line < tavrin::LineBuffer::kLines && text.next_piece(); ++line)
      end = log.tell();
    ranges.emplace_back(r.log_pos, end);
  }
  return ranges;
}

struct Pair {
  std::function<void()> value;
  std::function<void()> baseline;
};

Pair parse_pair(const std::string& log_name) {
  return {[log_name] {
            tavrin::DosTextReader log = open_log(log_name);
            keep(parse_log(log_name, log)->records[299].line_no);
          },
          [log_name] { keep(count_newlines(input(log_name))); }};
}

Pair lookup_pair(const std::string& id_name) {
  auto index = std::shared_ptr<tavrin::ArticleIndex>();
  {
    tavrin::DosTextReader log = open_log("BIG.LOG");
    index = parse_log("BIG.LOG", log);
  }
  tavrin::resolve_handles(*index, input(id_name));
  if (index->records[0].handle == index->records[0].sender_id) fail("the ID file named nobody");
  return {[index, id_name] {
            tavrin::resolve_handles(*index, input(id_name));
            keep(index->records[0].handle.data());
          },
          [id_name] { keep(count_newlines(input(id_name))); }};
}

Pair search_pair(const std::string& log_name) {
  auto run = std::make_shared<SearchRun>(log_name);
  auto ranges =
      std::make_shared<std::vector<std::pair<std::int64_t, std::int64_t>>>(shown_ranges(*run));
  const int fd = ::open(input(log_name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("no " + input(log_name));
  return {[run] {
            tavrin::RunContext context = run->context();
            if (tavrin::find_record(context, 0, kNowhere, tavrin::SearchDirection::forward)) {
              fail("found a text that is nowhere");
            }
          },
          [ranges, fd] {
            static std::vector<char> buffer;
            int found = 0;
            for (const auto& [from, to] : *ranges) {
              buffer.resize(static_cast<std::size_t>(to - from));
              const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), from);
              found += ::memmem(buffer.data(), got > 0 ? static_cast<std::size_t>(got) : 0,
                                kNowhere.data(), kNowhere.size()) != nullptr;
            }
            keep(found);
          }};
}

double milliseconds(const std::function<void()>& work) {
  const auto t0 = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: ingest_bench DIR parse|lookup|search FILE ROUNDS\n");
    return 2;
  }
  g_dir = argv[1];
  const std::string what = argv[2];
  const std::string file = argv[3];
  const int rounds = std::atoi(argv[4]);
  Pair pair = what == "parse"    ? parse_pair(file)
              : what == "lookup" ? lookup_pair(file)
              : what == "search" ? search_pair(file)
                                 : (fail("no figure " + what), Pair{});
  // Once each before the rounds: the page cache and the buffers are warm for both.
  pair.value();
  pair.baseline();
  std::vector<double> value;
  std::vector<double> baseline;
  for (int round = 0; round < rounds; ++round) {
    // Each goes first in every other round.
    if (round % 2 == 0) {
      value.push_back(milliseconds(pair.value));
      baseline.push_back(milliseconds(pair.baseline));
    } else {
      baseline.push_back(milliseconds(pair.baseline));
      value.push_back(milliseconds(pair.value));
    }
  }
  for (const auto& [name, times] : {std::pair{"value", &value}, std::pair{"baseline", &baseline}}) {
    std::printf("%s", name);
    for (double t : *times)
      std::printf(" %.4f", t);
    std::printf("\n");
  }
  return 0;
}
