// The search's folding of a few MiB of a log, by its tables against ICU's normal form over
// the same text (with the units' bytes from ICU's record of its changes): each run folds the
// text whole and finds every place of a word in it. The two give the same units (checked
// before the runs). Prints one line of milliseconds a run for each, as ingest_bench does:
// "value" the tables, "baseline" ICU, then "mib" the size folded.
//   fold_bench FILE MIB ROUNDS
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "icu_fold.hpp"
#include "text/fold.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fold_bench FILE MIB ROUNDS\n");
    return 2;
  }
  // The runs' large buffers stay with the process rather than going back to the kernel after
  // each run, for both alike: the figure is the folding's, not the page faults'.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  text.resize(std::min(text.size(), static_cast<std::size_t>(std::atoi(argv[2])) << 20));
  const int rounds = std::atoi(argv[3]);
  if (text.empty() || rounds < 1) {
    std::fprintf(stderr, "fold_bench: %s: nothing to fold\n", argv[1]);
    return 1;
  }
  // "ﾌﾟﾛｸﾞﾗﾑ", half-width, found as the full-width プログラム the log holds.
  const tavrin::FoldedNeedle needle("\xCC\xDF\xDB\xB8\xDE\xD7\xD1", tavrin::Folding::on);
  if (tavrin::fold_text(text, tavrin::Folding::on).units !=
      tavrin::icu_fold::fold_text(text).units) {
    std::fprintf(stderr, "fold_bench: the tables and ICU fold the text differently\n");
    return 1;
  }
  std::vector<double> tables, icu;
  std::size_t found_tables = 0, found_icu = 0;
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool first = (turn == 0) == (round % 2 == 0);
      const Clock::time_point start = Clock::now();
      if (first) {
        found_tables = needle.find_all(tavrin::fold_text(text, tavrin::Folding::on)).size();
        tables.push_back(milliseconds(start));
      } else {
        found_icu = needle.find_all(tavrin::icu_fold::fold_text(text)).size();
        icu.push_back(milliseconds(start));
      }
    }
  }
  if (found_tables != found_icu || found_tables == 0) {
    std::fprintf(stderr, "fold_bench: %zu places by the tables, %zu by ICU\n", found_tables,
                 found_icu);
    return 1;
  }
  for (const auto& [name, runs] : {std::pair("value", &tables), std::pair("baseline", &icu)}) {
    std::printf("%s", name);
    for (double ms : *runs)
      std::printf(" %.3f", ms);
    std::printf("\n");
  }
  std::printf("mib %.2f\nplaces %zu\n", static_cast<double>(text.size()) / (1 << 20), found_tables);
  return 0;
}
