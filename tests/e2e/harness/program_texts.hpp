#pragma once

#include <string>
#include <string_view>

// What the program shows, as the terminal shows it (UTF-8).
namespace tavrin::e2e::texts {

inline constexpr std::string_view kBanner = "== TAVRIN for Selvane Ver.1.22 ==";
inline constexpr int kBannerColumn = 18;
// The help's key at the banner's right end, in an English locale.
inline constexpr std::string_view kBannerHelpKey = "?:help";
inline constexpr std::string_view kLoading = " == LOG_FILE 読み込み中 == ";
inline constexpr int kLoadingColumn = 26;
inline constexpr std::string_view kKeyHelp =
    " [RET]:読む/[ESC]:終了/[R]:レス/[M]:ﾒｰﾙ/[B]:Bﾒｰﾙ/[E]:新規/[D]:fﾀﾞｳﾝ/[TAB]:SIG名 ";
// The same in the list of one SIG, where Esc goes back to every record.
inline constexpr std::string_view kOneSigKeyHelp =
    " [RET]:読む/[ESC]:戻る/[R]:レス/[M]:ﾒｰﾙ/[B]:Bﾒｰﾙ/[E]:新規/[D]:fﾀﾞｳﾝ/[TAB]:SIG名 ";
inline constexpr std::string_view kFarewell = " == Bye-Bye!! == ";
inline constexpr std::string_view kNameAndVersion = "[ TAVRIN.exe Ver.1.22 ]";
inline constexpr std::string_view kFatalPrompt = "TAVRIN >> ";
inline constexpr std::string_view kNothingFound = "ログが１つも取得できませんでした。";
inline std::string log_not_opened(std::string_view name) {
  return "LOG-file:" + std::string(name) + " がオープンできませんでした。";
}
// After the file's name on the key-help line, while another run's editor has the file.
inline constexpr std::string_view kBeingEdited =
    " is being edited; please wait until it is done.  [ESC]:give up ";
// The question on the key-help line when the list holds the download request already.
inline constexpr std::string_view kSameRequestQuestion =
    " 同じ要求が既にあります。もう一度書きますか？";
// The box after an editor that left its script as it was appended: its first row.
inline constexpr std::string_view kTakeBackQuestion =
    " 本文が書かれていません。このスクリプトを取り消しますか？";
// Its third row.
inline constexpr std::string_view kTakeBackAnswers = "   [Y]:はい/[他のキー]:いいえ";
inline constexpr std::string_view kPlaceholderLine =
    "@@ 電報 @@ }----- --/--.--h TAVRIN>> ★ ログが１つもありません ★";

// The usage line of a run without an argument.
inline constexpr std::string_view kUsage = "Usage: tavrin [OPTION]... LOG...\n";

// A title-list row of plain ASCII fields, 80 cells.
std::string title_line(std::string_view sig, std::string_view num, std::string_view date,
                       std::string_view time, std::string_view handle, std::string_view title);

}  // namespace tavrin::e2e::texts
