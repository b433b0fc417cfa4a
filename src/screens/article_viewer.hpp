#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/line_buffer.hpp"
#include "common/run_context.hpp"
#include "screens/command.hpp"

namespace tavrin {

// "   [↑][↓][←][→]:Scroll/[RET]:Ret.Title/[R]:Response/[M]:Mail/[D]:Down-Load  "
inline constexpr std::string_view kViewerHelpLine =
    "   [\x81\xAA][\x81\xAB][\x81\xA9][\x81\xA8]:Scroll/[RET]:Ret.Title/[R]:Response/[M]:Mail/"
    "[D]:Down-Load  ";

// Lines top, top + 1, ... on rows 2 to R - 2, blanks below the last.
void draw_article_page(TextScreen& screen, const LineBuffer& lines, int top, int count,
                       std::uint8_t tab_width);

// The viewer's keys.
KeyMap viewer_keys();

// The viewer from RET in the title list, stepping through the records in the list's order
// (empty: every record in the log's order); the record on display when it was left.
int view_article(RunContext& run, int record, std::span<const int> order = {});

}  // namespace tavrin
