#include "screens/screen.hpp"

#include <string>
#include <utility>

#include "console/console_modes.hpp"
#include "console/text_screen.hpp"
#include "screens/banner.hpp"
#include "screens/record_marks.hpp"

namespace tavrin {

namespace {

// The banner names the log of the screen's entry: with several logs, the bar or a step of the
// viewer may have gone to a record of another.
void name_entry_log(Screen& screen, RunContext& run) {
  const int log = screen.entry_log();
  if (log < 0 || log == run.banner_log) return;
  run.banner_log = log;
  draw_banner_name(run.screen, run.banner_names(), run.tab());
}

}  // namespace

void run_screen(Screen& screen, RunContext& run, std::string notice) {
  // What a wider page left past column 80 goes before a page of 80 columns is drawn.
  const auto draw_page = [&] {
    if (screen.page_columns() <= kColumns) clear_margin(run.screen);
    screen.draw_page();
  };
  // Also called by a box over this screen, or from a screen opened from it, after the size
  // changed there: the screen is laid out for the new page before it is drawn.
  const RedrawScreen redraw = [&] {
    screen.lay_out();
    name_entry_log(screen, run);
    draw_banner(run);
    draw_page();
    screen.draw_status({});
  };
  // The records as the logs read again hold them: false when the screen is to be left.
  std::size_t readings = run.record_moves.size();
  const auto follow_rereading = [&] {
    if (readings == run.record_moves.size()) return true;
    if (!screen.follow_rereading(readings)) return false;
    readings = run.record_moves.size();
    screen.lay_out();
    name_entry_log(screen, run);
    draw_banner(run);
    draw_page();
    return true;
  };

  draw_page();
  for (;;) {
    name_entry_log(screen, run);
    // Marks that wait for another program's lock are said, and tried again until a key
    // comes; once written, whatever their write has to tell stands instead.
    if (notice.empty()) notice = marks_waiting_notice(run);
    screen.draw_status(notice);
    notice.clear();
    if (retry_marks_while_idle(run)) {
      notice = marks_notice(run);
      continue;
    }
    // Keys typed ahead of a moving key are read before the screen goes out.
    const int key = read_next_key(run.screen, run.console);
    if (key == kKeyResize) {
      adopt_terminal_size(run.screen, run.console);
      redraw();
      flush_keyboard(run.console);
      continue;
    }
    // A log cut or written anew under the run: the key was meant for records that are no
    // longer where they stood, so it is not carried out; the notice says why.
    if (run.reread_changed_logs) {
      if (std::string reread = run.reread_changed_logs(); !reread.empty()) {
        if (!follow_rereading()) {
          run.reread_notice = std::move(reread);
          return;
        }
        notice = std::move(reread);
        flush_keyboard(run.console);
        continue;
      }
    }
    // A key that asks for nothing leaves the keys after it be.
    const CommandRow* row = command_for(screen.keys(), key);
    if (row == nullptr) continue;
    Outcome outcome = carry_out(*row, run, screen, key, redraw);
    // A screen opened by the command left when the logs were read again: what it gave back
    // was about the records before.
    if (readings != run.record_moves.size()) {
      if (!follow_rereading()) return;
      notice = std::exchange(run.reread_notice, {});
      flush_keyboard(run.console);
      continue;
    }
    if (outcome.leave) return;
    // The screen opened by the command may have met a size change.
    const bool moved = outcome.show ? screen.show(*outcome.show) : screen.lay_out();
    if (moved || outcome.redraw) draw_page();
    notice = std::move(outcome.notice);
    if (row->type_ahead == TypeAhead::thrown_away) flush_keyboard(run.console);
  }
}

namespace {

bool of_kinds(RecordKinds kinds, const ArticleRecord& record) {
  switch (kinds) {
    case RecordKinds::every:
      return true;
    case RecordKinds::not_telegrams:
      return record_kind(record) != RecordKind::telegram;
    case RecordKinds::sig_articles:
      return record_kind(record) == RecordKind::sig_article;
  }
  return true;
}

}  // namespace

Selection selection_for(const CommandRow& row, const RecordList& list, const Screen& screen) {
  Selection selection;
  selection.record = screen.record();
  const RecordView* view = screen.view();
  if (!selection.record) return selection;
  if (accepts(row.selects, Selects::tagged) && view != nullptr) {
    selection.records = view->tagged();
    if (!selection.records.empty()) selection.kind = Selects::tagged;
  }
  if (selection.records.empty()) {
    if (accepts(row.selects, Selects::record) || view == nullptr) {
      selection.records = {*selection.record};
    } else {
      const ThreadOfRecord thread = view->thread_of(*selection.record);
      selection.kind = Selects::thread;
      selection.records.assign(thread.members.begin(), thread.members.end());
      if (selection.records.empty()) selection.records = {*selection.record};
    }
  }
  std::erase_if(selection.records,
                [&](RecordNumber r) { return !of_kinds(row.kinds, list[r.value]); });
  return selection;
}

Outcome carry_out(const CommandRow& row, RunContext& run, Screen& screen, int key,
                  const RedrawScreen& redraw) {
  const Selection selection = selection_for(row, run.index, screen);
  // A row refused on the record (a telegram's, say) does nothing at all.
  if (screen.record() && selection.records.empty()) return {};
  Outcome outcome = row.handler({run, screen, selection, redraw, key});
  if (outcome.acted && row.after == Redraw::page) outcome.redraw = true;
  return outcome;
}

}  // namespace tavrin
