#include "screens/child_screen.hpp"

#include "console/console_modes.hpp"
#include "screens/banner.hpp"
#include "screens/notices.hpp"

namespace tavrin {

ChildOutcome on_child_screen(RunContext& run, const std::function<ChildOutcome()>& child) {
  TextScreen& screen = run.screen;
  clear_screen(screen);
  locate(screen, 0, 2);
  fkey_line_on(screen);
  run.console.hand_over_to_child(screen);
  ChildOutcome outcome;
  try {
    outcome = child();
  } catch (...) {
    // A stop signal ends the run: the way out expects the terminal in the program's hands.
    run.console.take_back_from_child(screen);
    throw;
  }
  run.console.take_back_from_child(screen);
  fkey_line_off(screen);
  cursor_off(screen);
  draw_banner(run);
  return outcome;
}

// A size change is no key: what the child wrote stays, the notice on the new bottom row,
// until a key is pressed; then the screen is laid out for the new size.
void wait_after_child(RunContext& run, const RedrawScreen& redraw) {
  const std::string_view notice = in_language(kPressAKeyNotice, run.japanese);
  run.console.show_after_child(notice);
  bool resized = false;
  while (run.console.read_key() == kKeyResize) {
    resized = true;
    run.console.show_after_child_again(notice);
  }
  if (!resized) return;
  wait_until_terminal_fits(run.console);
  adopt_terminal_size(run.screen, run.console);
  if (redraw) redraw();
}

WriterSetup writer_setup(RunContext& run, const RunLog& log, const RedrawScreen& redraw) {
  return {
      run.config,
      log.paths,
      run.work_files,
      log.absolute_path,
      run.editor,
      run.clock,
      [&run](const std::function<ChildOutcome()>& child) { return on_child_screen(run, child); },
      [&run, redraw](std::string_view name, const std::function<bool()>& taken) {
        return wait_while_edited(run, redraw, name, taken);
      },
      run.console.codeset(),
      [&run, redraw] { return ask_yes(run, redraw, kSameRequestQuestion); },
      [&run](std::string_view name, const std::function<void()>& write) {
        show_written_notice(run.screen, run.console, name, write);
      }};
}

}  // namespace tavrin
