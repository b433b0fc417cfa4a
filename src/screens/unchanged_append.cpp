/*
 * Handles the end of a writer's editor run. If the child left the appended text unchanged, a modal
 * box asks whether to take it back, and only Y or y leads to the call that removes it. Otherwise
 * the child's own notice is passed on. Either way the result is a notice string, empty when there
 * is nothing to report, which travels back to the key loop inside an Outcome.
 */
#include "screens/unchanged_append.hpp"

#include <vector>

#include "console/colours.hpp"
#include "console/keys.hpp"
#include "console/text_screen.hpp"
#include "requests/request_files.hpp"
#include "screens/modal_wait.hpp"
#include "screens/notices.hpp"

namespace tavrin {

namespace {

constexpr int kBoxX = 10;
constexpr int kBoxWidth = 60;
constexpr int kBoxHeight = 3;

// The question in a box in the middle of the screen: true for Y or y. After a size change the
// screen under it is drawn again and the box at its new middle.
bool ask_take_back(TextScreen& screen, ConsolePort& console, const RedrawScreen& redraw) {
  std::vector<std::uint16_t> saved;
  int top = 0;
  const TextAttr attr = screen.attr;
  const auto draw_box = [&] {
    // Worked out anew on each draw, since a resize changes the row count: 25 rows give top 11, so
    // the box covers rows 11 to 13. The restore below relies on the latest value.
    top = screen.rows / 2 - 1;
    save_rect(screen, kBoxX, top, kBoxWidth, kBoxHeight, saved);
    screen.attr = colour::kPromptBox;
    const std::string_view rows[kBoxHeight] = {kUnwrittenQuestion, {}, kUnwrittenAnswers};
    for (int i = 0; i < kBoxHeight; ++i) {
      std::string row(rows[i]);
      // Pads to the full width, so the empty middle row also paints over what lies beneath.
      row.resize(kBoxWidth, ' ');
      locate(screen, kBoxX, top + i);
      put_text(screen, row, 0);
    }
  };
  if (redraw) redraw();
  draw_box();
  // Starts as a resize so that the loop waits at least once; a resize never counts as an answer.
  int key = kKeyResize;
  while (key == kKeyResize)
    key = modal_key(screen, console, redraw, draw_box);
  restore_rect(screen, kBoxX, top, kBoxWidth, kBoxHeight, saved);
  screen.attr = attr;
  return key == 'Y' || key == 'y';
}

}  // namespace

std::string after_editor(RunContext& run, const WriterSetup& setup, const RedrawScreen& redraw,
                         const ChildRun& child) {
  if (!child.unchanged) return child_notice(child, run.console);
  if (!ask_take_back(run.screen, run.console, redraw)) return {};
  const TakeBackResult result = take_back_unchanged(setup, *child.unchanged);
  if (result.gave_up) return {};
  // The notice texts are Shift-JIS bytes, so the name is converted before it is joined to them.
  const std::string name = run.console.sjis_from_terminal(result.file_name);
  switch (result.taken) {
    case TakenBack::yes:
      return help_line_notice(std::string(kTakenBackNotice) + name);
    case TakenBack::changed:
      return help_line_notice(std::string(kChangedNotice) + name);
    case TakenBack::failed:
      break;
  }
  return help_line_notice(std::string(kNotTakenBackNotice) +
                          run.console.sjis_from_terminal(result.failure.text()));
}

Outcome edited(const CommandContext& c, const WriterSetup& setup,
               const std::optional<ChildRun>& child) {
  return {.acted = true,
          .notice = child ? after_editor(c.run, setup, c.redraw, *child) : std::string()};
}

}  // namespace tavrin
