// The work of keys, to be counted by valgrind --tool=callgrind (bench/run does): the program
// headless on SCREENS.LOG, every frame rendered as the terminal console would render it.
//
//   key_work DIR list N     N times DOWN in the title list, then ESC
//   key_work DIR viewer N   RET, N times DOWN in the viewer, RET, ESC
//
// The instructions of one key are the difference between two counts of N, divided by the
// difference of the Ns.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "screen_script.hpp"
#include "text/glyphs.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: key_work DIR list|viewer N\n");
    return 2;
  }
  const std::string mode = argv[2];
  const int n = std::atoi(argv[3]);
  using tavrin::bench::ScriptKey;
  std::vector<ScriptKey> keys;
  if (mode == "viewer") keys.push_back({tavrin::kKeyReturn, ""});
  for (int i = 0; i < n; ++i)
    keys.push_back({tavrin::kKeyDown, ""});
  if (mode == "viewer") keys.push_back({tavrin::kKeyReturn, ""});
  keys.push_back({tavrin::kKeyEsc, ""});

  tavrin::Glyphs glyphs("UTF-8");
  tavrin::FrameRenderer renderer(glyphs);
  const auto steps = tavrin::bench::run_script(argv[1], "SCREENS.LOG", keys, &renderer);
  std::printf("%zu steps\n", steps.size());
  return 0;
}
