#pragma once

#include <string>
#include <vector>

#include "console/frame_renderer.hpp"
#include "console/text_screen.hpp"

namespace tavrin::bench {

// One key of a script and a name for what it does; an empty name: a key on the way to the
// next step that counts for nothing.
struct ScriptKey {
  int code;
  std::string name;
  int times = 1;  // more than 1: that many at once, as keys typed ahead arrive
};

// The frames that the program presented for a step: the start (until the first key is
// awaited), or one key or burst of keys (the last one's with the picture left when the terminal
// is given back).
struct Step {
  std::string name;
  std::vector<TextScreen> frames;
};

// Runs the whole program headless on the log, in its directory (with an empty
// configuration), typing the keys, and gives the frames of each step. With a renderer every
// frame is rendered as it is presented, as the terminal console would.
std::vector<Step> run_script(const std::string& directory, const std::string& log_name,
                             const std::vector<ScriptKey>& keys, FrameRenderer* renderer);

}  // namespace tavrin::bench
