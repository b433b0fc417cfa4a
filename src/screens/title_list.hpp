#pragma once

#include <string>

#include "console/text_screen.hpp"
#include "index/article_index.hpp"
#include "screens/command.hpp"
#include "screens/run_context.hpp"
#include "screens/title_line.hpp"

namespace tavrin {

// " [RET]:読む/[ESC]:終了/[R]:レス/[M]:ﾒｰﾙ/[B]:Bﾒｰﾙ/[E]:新規/[D]:fﾀﾞｳﾝ/[TAB]:SIG名 "
inline constexpr std::string_view kTitleHelpLine =
    " [RET]:\x93\xC7\x82\xDE/[ESC]:\x8FI\x97\xB9/[R]:\x83\x8C\x83X/[M]:\xD2\xB0\xD9/"
    "[B]:B\xD2\xB0\xD9"
    "/[E]:\x90V\x8BK/[D]:f\xC0\xDE\xB3\xDD/[TAB]:SIG\x96\xBC ";
// The same while the list shows the records of one SIG, where Esc goes back to every record:
// " [RET]:読む/[ESC]:戻る/[R]:レス/[M]:ﾒｰﾙ/[B]:Bﾒｰﾙ/[E]:新規/[D]:fﾀﾞｳﾝ/[TAB]:SIG名 "
inline constexpr std::string_view kOneSigHelpLine =
    " [RET]:\x93\xC7\x82\xDE/[ESC]:\x96\xDF\x82\xE9/[R]:\x83\x8C\x83X/[M]:\xD2\xB0\xD9/"
    "[B]:B\xD2\xB0\xD9"
    "/[E]:\x90V\x8BK/[D]:f\xC0\xDE\xB3\xDD/[TAB]:SIG\x96\xBC ";

// Appends the placeholder record that stands when the log held SIG header lines only.
void show_empty_index(ArticleIndex& index);

// The title list's keys.
KeyMap title_list_keys();

// The main loop; returns when ESC is pressed. A notice given stands on the key-help line once
// the list is first drawn, until the first key.
void title_list_loop(RunContext& run, std::string first_notice = {});

}  // namespace tavrin
