/*
 * Command rows that act on the screen itself rather than on its records: leaving, help, drawing
 * again and searching. run_screen finds the row for a key and carry_out calls its handler, whose
 * Outcome tells the loop whether to leave, draw the page again or show a notice. The handlers hold
 * no state of their own: the text searched for lives in RunContext, so one typed on one screen is
 * still there on the next, and Screen::find does the looking.
 */
#include "screens/screen_commands.hpp"

#include <optional>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "screens/help_screen.hpp"
#include "screens/prompts.hpp"
#include "screens/screen.hpp"
#include "screens/search.hpp"

namespace tavrin {

namespace {

Outcome leave(const CommandContext&) {
  return {.leave = true};
}

// The keys that work in this run: the mouse's only with MOUSE=ON.
Outcome help(const CommandContext& c) {
  std::vector<KeyBinding> working;
  for (const KeyBinding& binding : c.screen.keys()) {
    const bool mouse_key =
        binding.key == kKeyWheelUp || binding.key == kKeyWheelDown || binding.key == kKeyClick;
    // With the mouse off, a click's binding is left out before key_works is asked; any other key
    // depends on key_works alone.
    if ((!mouse_key || c.run.config.mouse) && c.screen.key_works(binding.key))
      working.push_back(binding);
  }
  show_help(c.run, working, c.screen.text_colour(), c.screen.help_colour(), c.redraw);
  // Together with Redraw::page in kHelp, this makes carry_out ask for the page again, which the
  // help has drawn over.
  return {.acted = true};
}

// Whatever another program wrote over the terminal goes: every cell is sent again.
Outcome redraw_screen(const CommandContext& c) {
  c.run.console.repaint();
  c.redraw();
  // Nothing more is asked of the loop, since redraw has already laid out and drawn the banner,
  // page and status.
  return {};
}

// A new text is asked for and kept for n and N on every screen; the screen looks for it.
Outcome search(const CommandContext& c) {
  std::optional<std::string> text =
      ask_text(c.run.screen, c.run.console, kSearchQuestion, c.redraw, {},
               {.history = c.run.history, .prompt = kSearchPrompt});
  // Without a text the search ends here, before the assignment, so n and N keep the earlier one.
  if (!text || text->empty()) return {};
  c.run.search_text = std::move(*text);
  return c.screen.find(SearchDirection::forward, true);
}

Outcome search_next(const CommandContext& c) {
  // The text is empty until the first search of the run; until then the key does nothing.
  if (c.run.search_text.empty()) return {};
  return c.screen.find(SearchDirection::forward, false);
}

Outcome search_previous(const CommandContext& c) {
  if (c.run.search_text.empty()) return {};
  return c.screen.find(SearchDirection::backward, false);
}

}  // namespace

// RecordKinds::every drops no record from the selection, so carry_out never refuses these rows,
// whatever record the bar is on.
const CommandRow kLeave{
    "leave",
    {"leave this screen",
     /* この画面を終わる */ "\x82\xB1\x82\xCC\x89\xE6\x96\xCA\x82\xF0\x8FI\x82\xED\x82\xE9"},
    RecordKinds::every,
    Redraw::nothing,
    &leave};
const CommandRow kHelp{
    "help",
    {"show these keys",
     /* キーの一覧を出す */ "\x83L\x81[\x82\xCC\x88\xEA\x97\x97\x82\xF0\x8Fo\x82\xB7"},
    RecordKinds::every,
    Redraw::page,
    &help};
const CommandRow kRedrawScreen{
    "redraw",
    {"draw the whole screen again",
     /* 画面全体を描き直す */ "\x89\xE6\x96\xCA\x91S\x91\xCC\x82\xF0\x95`\x82\xAB\x92\xBC\x82\xB7"},
    RecordKinds::every,
    Redraw::nothing,
    &redraw_screen};
const CommandRow kSearch{
    "search",
    {"search for a text",
     /* 文字を検索する */ "\x95\xB6\x8E\x9A\x82\xF0\x8C\x9F\x8D\xF5\x82\xB7\x82\xE9"},
    RecordKinds::every,
    Redraw::nothing,
    &search};
// With TypeAhead::kept the loop does not flush the keyboard after the row, so several n typed
// quickly each take a step.
const CommandRow kSearchNext{
    "search_next",
    {"search for the same text forward", /* 同じ文字を先へ検索する */
     "\x93\xAF\x82\xB6\x95\xB6\x8E\x9A\x82\xF0\x90\xE6\x82\xD6\x8C\x9F\x8D\xF5\x82\xB7\x82\xE9"},
    RecordKinds::every,
    Redraw::nothing,
    &search_next,
    TypeAhead::kept};
const CommandRow kSearchPrevious{
    "search_previous",
    {"search for the same text backward", /* 同じ文字を前へ検索する */
     "\x93\xAF\x82\xB6\x95\xB6\x8E\x9A\x82\xF0\x91O\x82\xD6\x8C\x9F\x8D\xF5\x82\xB7\x82\xE9"},
    RecordKinds::every,
    Redraw::nothing,
    &search_previous,
    TypeAhead::kept};

}  // namespace tavrin
