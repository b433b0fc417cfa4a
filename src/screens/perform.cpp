#include "screens/perform.hpp"

#include "screens/article_viewer.hpp"
#include "screens/header_box.hpp"
#include "screens/sig_list.hpp"

namespace tavrin {

Performed perform_on_record(Command command, int record, RunContext& run,
                            const RedrawScreen& redraw) {
  if (record < 0 || record >= run.index.article_count) return {};
  const ArticleRecord& r = run.index[record];
  if (command_info(command).refused_on_telegrams && record_kind(r) == RecordKind::telegram) {
    return {};
  }
  switch (command) {
    case Command::view:
      return {true, view_article(run, record)};
    case Command::header_box:
      show_header_box(run, record, redraw);
      return {true};
    case Command::sig_list:
      sig_list_screen(run);
      return {true};
    default:
      return {};
  }
}

Performed perform_on_sig(Command command, std::string_view sig_name, RunContext& run,
                         const RedrawScreen& redraw) {
  (void)sig_name;
  (void)run;
  (void)redraw;
  switch (command) {
    default:
      return {};
  }
}

}  // namespace tavrin
