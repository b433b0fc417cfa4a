#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_text.hpp"
#include "screens/command.hpp"
#include "screens/run_context.hpp"

namespace tavrin {

// "  [↑][↓][←][→]:選択/[TAB]or[ESC]:タイトル一覧へ/[E]:新規話題/[U]:ｱｯﾌﾟﾛｰﾄﾞ   "
inline constexpr std::string_view kSigListHelpLine =
    "  [\x81\xAA][\x81\xAB][\x81\xA9][\x81\xA8]:\x91I\x91\xF0/[TAB]or[ESC]:\x83^\x83"
    "C\x83g\x83\x8B\x88\xEA\x97\x97\x82\xD6/[E]:\x90V\x8BK\x98"
    "b\x91\xE8/[U]:\xB1\xAF\xCC\xDF\xDB\xB0\xC4\xDE   ";
// "SIG 書き出しﾌｧｲﾙがみつかりませんので、この機能は使えません。"
inline constexpr std::string_view kSigListMissing =
    "SIG \x8F\x91\x82\xAB\x8Fo\x82\xB5\xCC\xA7\xB2\xD9\x82\xAA\x82\xDD\x82\xC2\x82\xA9\x82\xE8"
    "\x82\xDC\x82\xB9\x82\xF1\x82\xCC\x82\xC5\x81"
    "A\x82\xB1\x82\xCC\x8B@\x94\x5C\x82\xCD\x8Eg\x82\xA6\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";

// The distinct lines of the SIG list file, in the order of their first appearance: a line
// that is the start of an entry already listed is dropped. Every one of them, each filled
// with blanks to 80 bytes; the lengths as read are kept beside them, and the line of the file
// each was first read from, which tells the log it came from.
struct SigEntries {
  int count = 0;
  std::vector<std::string> lines;
  std::vector<std::size_t> lengths;
  std::vector<int> file_lines;
};

SigEntries read_sig_entries(DosTextReader& file);

// The SIG name of an entry, cut from the line as read by the rule the parser uses.
std::string sig_entry_name(const SigEntries& entries, int entry);

// The SIG list's keys.
KeyMap sig_list_keys();

// The screen, from TAB in the title list to TAB or ESC, or to L, which gives the SIG whose
// records alone the title list is to show.
std::optional<std::string> sig_list_screen(RunContext& run);

}  // namespace tavrin
