#pragma once

#include <string_view>

// The program's own texts, held as the Shift-JIS bytes it writes; each with its text.
namespace tavrin::messages {

// Ours: the line a run without an argument writes, and the first line of --help.
inline constexpr std::string_view kUsageLine = "Usage: tavrin [OPTION]... LOG...\n";

// Ours: what the usual options print.
inline constexpr std::string_view kHelp =
    "Usage: tavrin [OPTION]... LOG...\n"
    "Shows the articles, mails and telegrams of Selvane capture logs in one list,\n"
    "and prepares replies and transfer requests for the next connection.\n"
    "\n"
    "  --export=FORMAT  write every record to standard output in UTF-8 and exit,\n"
    "                   without the screen: jsonl (JSON Lines, one object a\n"
    "                   record) or text\n"
    "  --help           show this text and exit\n"
    "  --version        show the version and the licence and exit\n"
    "  --               what follows are log names, even if they begin with '-'\n"
    "\n"
    "The configuration is read from tavrin.cfg beside the program, else from\n"
    "$XDG_CONFIG_HOME/tavrin/tavrin.cfg (~/.config/tavrin/tavrin.cfg), else from\n"
    "the installed one, etc/tavrin.cfg of the installation (/etc/tavrin.cfg for\n"
    "/usr). The keys of each screen are in the manual page, tavrin(1).\n"
    "\n"
    "Exit status: 0 when left with Esc or when exported, 1 after an error, 2 for a\n"
    "wrong command line, 128+N when ended by signal N.\n";
inline constexpr std::string_view kVersion =
    "tavrin 1.22\n"
    "Copyright (c) 2026 The TAVRIN authors\n"
    "MIT License: you may use, copy, change and pass on TAVRIN freely, keeping this\n"
    "notice; it comes without any warranty. The terms are in the file LICENSE of the\n"
    "source and in /usr/share/doc/tavrin/copyright of the Debian package.\n";

// Ours: after a wrong command line, and after the usage text of a run without argument.
inline constexpr std::string_view kTryHelp = "Try 'tavrin --help' for more information.\n";
// Ours: before the places where the configuration was looked for, each with its reason.
inline constexpr std::string_view kConfigLookedFor =
    "tavrin: no configuration file; looked for, in this order:\n";
// tavrin: 設定ファイルがありません。次の順に探しました:
inline constexpr std::string_view kConfigLookedForJapanese =
    "tavrin: \x90\xDD\x92\xE8\x83t\x83@\x83"
    "C\x83\x8B\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\x8E\x9F\x82\xCC\x8F\x87\x82\xC9\x92T\x82\xB5\x82\xDC\x82\xB5\x82\xBD:\n";

// "\n\n環境設定ﾌｧｲﾙ：TAVRIN.CFG が開けませんでした。\n\n"
inline constexpr std::string_view kConfigMissing =
    "\n\n\x8A\xC2\x8B\xAB\x90\xDD\x92\xE8\xCC\xA7\xB2\xD9\x81"
    "FTAVRIN.CFG "
    "\x82\xAA\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81"
    "B\n\n";

// "\n\n環境設定ﾌｧｲﾙ：" and " に制御文字があるので、使えません。\n\n", around the key of a
// setting that would put control bytes into the request files.
inline constexpr std::string_view kControlBytesBefore =
    "\n\n\x8A\xC2\x8B\xAB\x90\xDD\x92\xE8\xCC\xA7\xB2\xD9\x81"
    "F";
inline constexpr std::string_view kControlBytesAfter =
    " \x82\xC9\x90\xA7\x8C\xE4\x95\xB6\x8E\x9A\x82\xAA\x82\xA0\x82\xE9\x82\xCC\x82\xC5\x81"
    "A\x8Eg\x82\xA6\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\n\n";

inline constexpr std::string_view kFatalPrompt = "TAVRIN >> ";
// "LOG-file:%s がオープンできませんでした。\n\n", split around the log file name.
inline constexpr std::string_view kFatal1Before = "LOG-file:";
inline constexpr std::string_view kFatal1After =
    " \x82\xAA\x83I\x81["
    "\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD"
    "\x81"
    "B\n\n";
// "アーティクルが読み出せません。\n"
inline constexpr std::string_view kFatal2 =
    "\x83"
    "A\x81[\x83"
    "e\x83"
    "B\x83N\x83\x8B\x82\xAA\x93\xC7\x82\xDD\x8Fo\x82\xB9\x82\xDC\x82\xB9"
    "\x82\xF1\x81"
    "B\n";
// "ファイルがオープンできませんでした。\n"
inline constexpr std::string_view kFatal3 =
    "\x83t\x83@\x83"
    "C\x83\x8B\x82\xAA\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"
    "\x82\xC5\x82\xB5\x82\xBD\x81"
    "B\n";
// "ログが１つも取得できませんでした。\n"
inline constexpr std::string_view kFatal4 =
    "\x83\x8D\x83O\x82\xAA\x82P\x82\xC2\x82\xE0\x8E\xE6\x93\xBE\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82"
    "\xF1"
    "\x82\xC5\x82\xB5\x82\xBD\x81"
    "B\n";
// "\n 何らかのエラーが発生しました。処理を強制終了します。\n"
inline constexpr std::string_view kFatalOther =
    "\n \x89\xBD\x82\xE7\x82\xA9\x82\xCC\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC"
    "\x82\xB5\x82\xBD\x81"
    "B\x8F\x88\x97\x9D\x82\xF0\x8B\xAD\x90\xA7\x8FI\x97\xB9\x82\xB5\x82\xDC"
    "\x82\xB7\x81"
    "B\n";

// " == LOG_FILE 読み込み中 == "
inline constexpr std::string_view kLoadingMessage =
    " == LOG_FILE \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86 == ";

// Ours: the message of several logs, split around the count of those read so far and of
// those named: " == LOG_FILE " and " 読み込み中 == ".
inline constexpr std::string_view kLogsLoadingBefore = " == LOG_FILE ";
inline constexpr std::string_view kLogsLoadingAfter =
    " \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86 == ";

// Ours: a log held more records than MAX_RECORDS= lets it yield, after the log's name, on
// the key-help line: ": ", the count, " 件で打ち切りました".
inline constexpr std::string_view kCutNoticeBefore = ": ";
inline constexpr std::string_view kCutNoticeAfter =
    " \x8C\x8F\x82\xC5\x91\xC5\x82\xBF\x90\xD8\x82\xE8\x82\xDC\x82\xB5\x82\xBD";
// And several did: the first one's name, " など ", how many did, " 個のログ", and the notice.
inline constexpr std::string_view kCutLogsBefore = " \x82\xC8\x82\xC7 ";
inline constexpr std::string_view kCutLogsAfter = " \x8C\xC2\x82\xCC\x83\x8D\x83O";

// Ours: a log was cut shorter or written anew under the run, and every log was read again: on
// the key-help line, after the log's name (or the cut notice's " など N 個のログ"):
// "が書き換えられたので読み直しました".
inline constexpr std::string_view kLogsReread =
    "\x82\xAA\x8F\x91\x82\xAB\x8A\xB7\x82\xA6\x82\xE7\x82\xEA\x82\xBD\x82\xCC\x82\xC5\x93\xC7\x82"
    "\xDD\x92\xBC\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

inline constexpr std::string_view kFarewell = " == Bye-Bye!! == ";
inline constexpr std::string_view kNameAndVersion = "[ TAVRIN.exe Ver.1.22 ]";

// Ours: why a log yields nothing, after the message of fatal error 4.
inline constexpr std::string_view kNothingInLog =
    "no article, mail, telegram or SIG header line in it";
inline constexpr std::string_view kNothingInLogs =
    "no article, mail, telegram or SIG header line in any of the logs";

// Ours: the old program always had its screen; on Linux it may have none to draw on.
inline constexpr std::string_view kNotATerminal =
    "TAVRIN >> standard input and output must be a terminal.\n";
// 標準入力と標準出力が端末ではありません。
inline constexpr std::string_view kNotATerminalJapanese =
    "TAVRIN >> "
    "\x95W\x8F\x80\x93\xFC\x97\xCD\x82\xC6\x95W\x8F\x80\x8Fo\x97\xCD\x82\xAA\x92[\x96\x96\x82\xC5"
    "\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\n";
// A terminal whose terminfo entry lacks what the program needs: before and after what it
// lacks.
inline constexpr std::string_view kTerminfoBefore = "TAVRIN >> ";
inline constexpr std::string_view kTerminfoAfter =
    ": set TERM to the terminal's type (for example xterm-256color).\n";
// ：TERM に端末の種類を設定してください（例: xterm-256color）。
inline constexpr std::string_view kTerminfoAfterJapanese =
    "\x81"
    "FTERM "
    "\x82\xC9\x92[\x96\x96\x82\xCC\x8E\xED\x97\xDE\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xC4\x82\xAD"
    "\x82\xBE\x82\xB3\x82\xA2\x81i\x97\xE1: xterm-256color\x81j\x81"
    "B\n";
inline constexpr std::string_view kDumbTerminal =
    "TAVRIN >> TERM=dumb cannot move the cursor: set TERM to the terminal's type (for example "
    "xterm-256color).\n";
// TERM=dumb ではカーソルを動かせません。TERM に端末の種類を設定してください（例: xterm-256color）。
inline constexpr std::string_view kDumbTerminalJapanese =
    "TAVRIN >> TERM=dumb "
    "\x82\xC5\x82\xCD\x83J\x81[\x83\x5C\x83\x8B\x82\xF0\x93\xAE\x82\xA9\x82\xB9\x82\xDC\x82\xB9"
    "\x82\xF1\x81"
    "BTERM "
    "\x82\xC9\x92[\x96\x96\x82\xCC\x8E\xED\x97\xDE\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xC4\x82\xAD"
    "\x82\xBE\x82\xB3\x82\xA2\x81i\x97\xE1: xterm-256color\x81j\x81"
    "B\n";
// Ours: after a file's name and its reason on standard error, what follows for the run.
inline constexpr std::string_view kMarksNotKept = " (the read marks of this run are not kept)";
// （この実行の既読の記録は保存されません）
inline constexpr std::string_view kMarksNotKeptJapanese =
    "\x81i\x82\xB1\x82\xCC\x8E\xC0\x8Ds\x82\xCC\x8A\xF9\x93\xC7\x82\xCC\x8BL\x98^\x82\xCD\x95\xDB"
    "\x91\xB6\x82\xB3\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81j";
inline constexpr std::string_view kMarksKeptForNextRun =
    ": the state file was locked by another program; the read marks of this run are kept here "
    "and merged by the next run";
// ：既読の記録ファイルが他のプログラムにロックされていました。この実行の既読の記録はここに保存し、次の実行で取り込みます
inline constexpr std::string_view kMarksKeptForNextRunJapanese =
    "\x81"
    "F\x8A\xF9\x93\xC7\x82\xCC\x8BL\x98^\x83t\x83@\x83"
    "C\x83\x8B\x82\xAA\x91\xBC\x82\xCC\x83v\x83\x8D\x83O\x83\x89\x83\x80\x82\xC9\x83\x8D\x83"
    "b\x83N\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\x82\xB1\x82\xCC\x8E\xC0\x8Ds\x82\xCC\x8A\xF9\x93\xC7\x82\xCC\x8BL\x98^"
    "\x82\xCD\x82\xB1\x82\xB1"
    "\x82\xC9\x95\xDB\x91\xB6\x82\xB5\x81"
    "A\x8E\x9F\x82\xCC\x8E\xC0\x8Ds\x82\xC5\x8E\xE6\x82\xE8\x8D\x9E\x82\xDD\x82\xDC\x82\xB7";
inline constexpr std::string_view kHistoryNotKept =
    " (what was typed at the prompts in this run is not kept)";
// （この実行でプロンプトに入力したものは保存されません）
inline constexpr std::string_view kHistoryNotKeptJapanese =
    "\x81i\x82\xB1\x82\xCC\x8E\xC0\x8Ds\x82\xC5\x83v\x83\x8D\x83\x93\x83v\x83g\x82\xC9\x93\xFC"
    "\x97\xCD\x82\xB5\x82\xBD\x82\xE0\x82\xCC\x82\xCD\x95\xDB\x91\xB6\x82\xB3\x82\xEA\x82\xDC\x82"
    "\xB9"
    "\x82\xF1\x81j";

}  // namespace tavrin::messages
