#pragma once

#include "console/text_screen.hpp"

// The attributes of the program's screens, by what they colour. The values are the old
// console's: bits 7-5 green, red, blue; 0x08 underline, 0x04 reverse, 0x02 blink; 0x01 shown.
namespace tavrin::colour {

inline constexpr TextAttr kPlain = kWhite;  // white: text, cleared cells, the stream's default

inline constexpr TextAttr kBanner = 0xA5;
inline constexpr TextAttr kBannerName = 0xC5;
inline constexpr TextAttr kLoading = 0xC7;
inline constexpr TextAttr kFarewell = 0xC7;
inline constexpr TextAttr kFarewellName = 0xA1;
inline constexpr TextAttr kFatalPrompt = 0xC1;
inline constexpr TextAttr kFatalMessage = 0x41;

// The title list: each kind's line, the cells that stand out on it, its bar.
inline constexpr TextAttr kSigArticle = 0xE1;
inline constexpr TextAttr kMail = 0x61;
inline constexpr TextAttr kTelegram = 0x81;
inline constexpr TextAttr kSigNameCells = 0xA1;
inline constexpr TextAttr kBraceCells = 0x41;
inline constexpr TextAttr kReadMark = 0x45;  // red reverse: the read mark's cell
inline constexpr TextAttr kHandleCells = 0xC1;
inline constexpr TextAttr kSigArticleBar = 0x85;
inline constexpr TextAttr kMailBar = 0x65;
inline constexpr TextAttr kTelegramBar = 0xA5;
inline constexpr TextAttr kTitleListHelp = 0xA5;

// The article viewer and the header box.
inline constexpr TextAttr kViewerTitle = 0x89;
inline constexpr TextAttr kViewerTitleBrace = 0xC9;
inline constexpr TextAttr kArticleText = 0xE1;
inline constexpr TextAttr kViewerHelp = 0xC5;
inline constexpr TextAttr kHeaderBox = 0xE5;
inline constexpr TextAttr kSearchMatch = 0xE5;
inline constexpr TextAttr kSearchCurrent = 0xED;  // the match found, underlined too

// The SIG list screen.
inline constexpr TextAttr kSigEntry = 0xC1;
inline constexpr TextAttr kSigBar = 0x85;
inline constexpr TextAttr kSigListHelp = 0x65;
inline constexpr TextAttr kSigListMissing = 0x41;

// The file-name prompt and the written notice.
inline constexpr TextAttr kPromptBox = 0xA5;
inline constexpr TextAttr kPromptField = 0xE1;
inline constexpr TextAttr kPromptSelection = 0xE5;  // the name offered, which typing replaces
inline constexpr TextAttr kWrittenNotice = 0xC5;

}  // namespace tavrin::colour
