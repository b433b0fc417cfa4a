#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/line_buffer.hpp"
#include "index/record_view.hpp"
#include "screens/command.hpp"
#include "screens/run_context.hpp"

namespace tavrin {

// "   [↑][↓][←][→]:Scroll/[RET]:Ret.Title/[R]:Response/[M]:Mail/[D]:Down-Load  "
inline constexpr std::string_view kViewerHelpLine =
    "   [\x81\xAA][\x81\xAB][\x81\xA9][\x81\xA8]:Scroll/[RET]:Ret.Title/[R]:Response/[M]:Mail/"
    "[D]:Down-Load  ";

// Lines top, top + 1, ... of count on rows 2 to R - 2, line(k) giving line k's cells; blanks
// below the last.
void draw_article_page(TextScreen& screen, std::int64_t top, std::int64_t count,
                       std::uint8_t tab_width,
                       const std::function<std::string_view(std::int64_t)>& line);

// The key-help line of a page that shows `page_lines` lines from line top of count: the help,
// and at the row's right end the lines shown, the count and how far they go ("12-31/68 45%"),
// or "END" on the last page. The help goes without the blanks before it, and without as many
// of its last entries as the position needs the room of.
std::string viewer_help_line(std::int64_t top, std::int64_t count, int page_lines);

// The viewer's keys.
KeyMap viewer_keys();

// The viewer from RET in the title list, stepping through the records of its view; the record
// on display when it was left.
RecordNumber view_article(RunContext& run, const RecordView& view, RecordNumber record);
// The same over every record of the run in the list's order.
int view_article(RunContext& run, int record);

}  // namespace tavrin
