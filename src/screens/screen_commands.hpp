#pragma once

#include "screens/command.hpp"

namespace tavrin {

// The rows that every screen may bind: leaving it, its help, drawing it again, and the search
// of the screens that have one (Screen::find).
extern const CommandRow kLeave;
extern const CommandRow kHelp;
extern const CommandRow kRedrawScreen;
extern const CommandRow kSearch;
extern const CommandRow kSearchNext;
extern const CommandRow kSearchPrevious;

// What leaving does where it says more than the row: back to the list.
inline constexpr HelpText kBackToTitles{"back to the title list", /* タイトル一覧に戻る */
                                        "\x83^\x83"
                                        "C\x83g\x83\x8B\x88\xEA\x97\x97\x82\xC9\x96\xDF\x82\xE9"};

}  // namespace tavrin
