/*
 * Splits one headless run of the program into the frames that answer each scripted key. Every key
 * is queued before the program starts; while it runs, a console wrapper passes each call on to the
 * headless console and records the frame count at every key read. After the run those counts
 * become cut points in the frame history, so each step is a slice between two of them. The screens
 * given to the console at the finish are kept apart and joined to the last step.
 */
#include "screen_script.hpp"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "console/headless_console.hpp"
#include "platform/resident_driver.hpp"
#include "shell/program.hpp"

namespace tavrin::bench {

namespace {

// The headless console, noting how many frames had been presented whenever a byte of input
// was asked for, and rendering each frame when asked to.
class StepConsole final : public ConsolePort {
 public:
  explicit StepConsole(FrameRenderer* renderer) : renderer_(renderer) {}

  HeadlessConsole& inner() { return inner_; }
  const std::vector<int>& frames_at_reads() const { return frames_at_reads_; }

  TerminalKind kind() const override { return inner_.kind(); }
  int rows() const override { return inner_.rows(); }
  int columns() const override { return inner_.columns(); }
  void present(const TextScreen& screen) override {
    inner_.present(screen);
    if (renderer_ != nullptr) rendered_ += renderer_->frame(screen).size();
  }
  void write_stream(TextScreen& screen, std::string_view sjis) override {
    inner_.write_stream(screen, sjis);
  }
  void set_ambiguous_width(int columns) override { inner_.set_ambiguous_width(columns); }
  void set_mouse(bool on) override { inner_.set_mouse(on); }
  std::string codeset() const override { return inner_.codeset(); }
  void write_error(std::string_view sjis) override { inner_.write_error(sjis); }
  void write_error_in(TextAttr attr, std::string_view sjis) override {
    inner_.write_error_in(attr, sjis);
  }
  void write_stream_control(std::string_view bytes) override { inner_.write_stream_control(bytes); }
  int read_key() override {
    // Taken before the key is handed over, so whatever the program draws in answer to it is
    // counted after this mark.
    frames_at_reads_.push_back(inner_.frames());
    return inner_.read_key();
  }
  bool key_waiting() override { return inner_.key_waiting(); }
  bool wait_for_input(int timeout_ms) override { return inner_.wait_for_input(timeout_ms); }
  void pause(std::chrono::milliseconds duration) override { inner_.pause(duration); }
  void flush_input() override { inner_.flush_input(); }
  void enter_input_mode() override { inner_.enter_input_mode(); }
  void restore_user_modes() override { inner_.restore_user_modes(); }
  void show_alone(std::string_view sjis) override { inner_.show_alone(sjis); }
  std::string sjis_from_terminal(std::string_view text) const override {
    return inner_.sjis_from_terminal(text);
  }
  void hand_over_to_child(const TextScreen& screen) override { inner_.hand_over_to_child(screen); }
  void take_back_from_child(TextScreen& screen) override { inner_.take_back_from_child(screen); }
  void show_after_child(std::string_view sjis) override { inner_.show_after_child(sjis); }
  // The terminal console draws the last picture (the farewell) as it gives the terminal back.
  void finish(const TextScreen& screen) override {
    inner_.finish(screen);
    // A copy, because the screen belongs to the caller and is needed after the run has ended.
    finished_.push_back(screen);
    if (renderer_ != nullptr) rendered_ += renderer_->frame(screen).size();
  }
  const std::vector<TextScreen>& finished() const { return finished_; }

 private:
  HeadlessConsole inner_;
  // Borrowed from the caller, who keeps it alive for the run; null when no rendering is wanted.
  FrameRenderer* renderer_;
  std::vector<int> frames_at_reads_;
  std::vector<TextScreen> finished_;
  std::size_t rendered_ = 0;
};

}  // namespace

std::vector<Step> run_script(const std::string& directory, const std::string& log_name,
                             const std::vector<ScriptKey>& keys, FrameRenderer* renderer) {
  // Changes the directory of the whole process, and it stays changed after the return.
  if (::chdir(directory.c_str()) != 0) throw std::runtime_error("no directory " + directory);
  StepConsole console(renderer);
  for (const ScriptKey& key : keys)
    console.inner().type_burst(std::vector<int>(static_cast<std::size_t>(key.times), key.code));
  ProgramEnvironment environment;
  environment.arguments = {log_name};
  environment.current_directory = directory + "/";
  environment.executable_path = directory + "/tavrin";
  AbsentDriver driver;
  run(environment, console, driver);

  // Each key is one read; the first of a step's starts it.
  std::vector<int> step_starts;
  std::size_t read = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The program may end before it has asked for every key; without this check the index below
    // would run past the recorded reads.
    if (read >= console.frames_at_reads().size()) throw std::runtime_error("keys left unread");
    step_starts.push_back(console.frames_at_reads()[read]);
    // A burst takes as many reads as its times: with times 1, 20 and 1, the steps start at reads
    // 0, 1 and 21.
    read += static_cast<std::size_t>(keys[i].times);
  }
  const std::vector<TextScreen>& history = console.inner().frame_history();
  // Closes the last key's slice. With no keys it is the only entry, and "start" takes the whole
  // history.
  step_starts.push_back(static_cast<int>(history.size()));

  std::vector<Step> steps;
  // Half-open: with starts 1, 2, 4 and a history of 5, "start" gets frame 0 and the three keys get
  // frame 1, frames 2 and 3, and frame 4. A key that drew nothing gets an empty list.
  auto frames_between = [&history](int from, int to) {
    return std::vector<TextScreen>(history.begin() + from, history.begin() + to);
  };
  steps.push_back({"start", frames_between(0, step_starts[0])});
  for (std::size_t i = 0; i < keys.size(); ++i) {
    steps.push_back({keys[i].name, frames_between(step_starts[i], step_starts[i + 1])});
  }
  for (const TextScreen& last : console.finished())
    steps.back().frames.push_back(last);
  return steps;
}

}  // namespace tavrin::bench
