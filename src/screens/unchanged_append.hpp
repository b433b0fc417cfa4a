#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "requests/writer_setup.hpp"
#include "screens/command.hpp"
#include "screens/run_context.hpp"

namespace tavrin {

// " 本文が書かれていません。このスクリプトを取り消しますか？", the question's first row
inline constexpr std::string_view kUnwrittenQuestion =
    " \x96{\x95\xB6\x82\xAA\x8F\x91\x82\xA9\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\x82\xB1\x82\xCC\x83X\x83N\x83\x8A\x83v\x83g\x82\xF0\x8E\xE6\x82\xE8\x8F\xC1\x82\xB5\x82"
    "\xDC\x82\xB7\x82\xA9\x81H";
// "   [Y]:はい/[他のキー]:いいえ", its second
inline constexpr std::string_view kUnwrittenAnswers =
    "   [Y]:\x82\xCD\x82\xA2/[\x91\xBC\x82\xCC\x83L\x81[]:\x82\xA2\x82\xA2\x82\xA6";
// " 取り消しました: ", before the request file's name
inline constexpr std::string_view kTakenBackNotice =
    " \x8E\xE6\x82\xE8\x8F\xC1\x82\xB5\x82\xDC\x82\xB5\x82\xBD: ";
// " 書き換えられていたので取り消しませんでした: ", before the name
inline constexpr std::string_view kChangedNotice =
    " \x8F\x91\x82\xAB\x8A\xB7\x82\xA6\x82\xE7\x82\xEA\x82\xC4\x82\xA2\x82\xBD\x82\xCC\x82\xC5"
    "\x8E\xE6\x82\xE8\x8F\xC1\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD: ";
// " 取り消せませんでした: ", before the file and the reason
inline constexpr std::string_view kNotTakenBackNotice =
    " \x8E\xE6\x82\xE8\x8F\xC1\x82\xB9\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD: ";

// After a writer's editor has ended: when it left the script or request as it was appended,
// asks in a box over the screen (drawn again first) whether to take it back, and on Y takes
// exactly those bytes back, if the file still ends with them. What a writer's key then shows
// on the key-help line: what came of it, or the child's notice.
std::string after_editor(RunContext& run, const WriterSetup& setup, const RedrawScreen& redraw,
                         const ChildRun& child);

// A writer's key that ran the editor on what it appended, or was given up while another run's
// editor had the file (no child): acted, with after_editor's notice.
Outcome edited(const CommandContext& c, const WriterSetup& setup,
               const std::optional<ChildRun>& child);

}  // namespace tavrin
