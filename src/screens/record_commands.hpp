#pragma once

#include <string_view>

#include "screens/command.hpp"

namespace tavrin {

// The rows that act on the record under the bar or shown: boxes over the screen and the
// request writers.
extern const CommandRow kHeaderBox;
extern const CommandRow kResponse;
extern const CommandRow kMail;
extern const CommandRow kBmail;
extern const CommandRow kNewMessage;
extern const CommandRow kDownload;
extern const CommandRow kIsh;
extern const CommandRow kUserCommand1;
extern const CommandRow kUserCommand2;
// S and |: the record into a file, or to a command.
extern const CommandRow kSaveRecord;
extern const CommandRow kPipeRecord;

// "   保存するファイル名を入力してください。": the question of S's prompt.
inline constexpr std::string_view kSaveQuestion =
    "   \x95\xDB\x91\xB6\x82\xB7\x82\xE9\x83t\x83@\x83"
    "C\x83\x8B\x96\xBC\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B";
// "   記事を渡すコマンドを入力してください。": the question of |'s prompt.
inline constexpr std::string_view kPipeQuestion =
    "   "
    "\x8BL\x8E\x96\x82\xF0\x93n\x82\xB7\x83R\x83}"
    "\x83\x93\x83h\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4"
    "\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B";
// " は既にあります。 [Y]:上書き/[A]:追加/[他のキー]:やめる", after the name typed, when that
// file is there.
inline constexpr HelpText kOverwriteQuestion = {
    " is there already.  [Y]:replace/[A]:add/[other keys]:keep",
    " \x82\xCD\x8A\xF9\x82\xC9\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81"
    "B [Y]:\x8F\xE3\x8F\x91\x82\xAB/[A]:\x92\xC7\x89\xC1/[\x91\xBC\x82\xCC\x83L\x81[]:\x82\xE2"
    "\x82\xDF\x82\xE9"};
// " に保存しました", after the name, once the file is written.
inline constexpr HelpText kSavedNotice = {
    " saved", " \x82\xC9\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD"};
// " に追加しました", after the name, once the record is added to the end of the file.
inline constexpr HelpText kAppendedNotice = {
    " added to", " \x82\xC9\x92\xC7\x89\xC1\x82\xB5\x82\xDC\x82\xB5\x82\xBD"};
// " 保存できませんでした: ", before the file and the reason.
inline constexpr HelpText kNotSavedNotice = {
    " Not saved: ",
    " \x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD: "};

}  // namespace tavrin
