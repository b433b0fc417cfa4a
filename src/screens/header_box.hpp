#pragma once

#include <array>
#include <string>

#include "index/article_index.hpp"
#include "screens/command.hpp"
#include "screens/run_context.hpp"

namespace tavrin {

// The four rows of a record's header box, 72 bytes each, as they stand from column 5: the
// frame in the old machine's line-drawing codes, the SIG, number, date and time, then the
// sender ID, the extra column and the title.
std::array<std::string, 4> header_box_rows(const ArticleRecord& record);

// Draws the box over the middle of the screen and waits for a key, which it takes; the caller
// redraws what the box covered. A size change meanwhile redraws the screen
// and the box at the new middle.
void show_header_box(RunContext& run, int record, const RedrawScreen& redraw);

}  // namespace tavrin
