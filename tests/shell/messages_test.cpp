/*
 * Turns the Shift-JIS bytes of the program's messages into UTF-8 and compares them with the texts
 * as a reader would write them, so that a wrong byte in a literal shows as a wrong text. Messages
 * that take a name are joined from their two halves before the check. A second test pins the byte
 * lengths of the lines with a fixed width.
 */
#include "shell/messages.hpp"

#include <gtest/gtest.h>

#include <string>

#include "index/article_index.hpp"
#include "screens/banner.hpp"
#include "screens/notices.hpp"
#include "screens/title_list.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

// The texts are held as Shift-JIS bytes; turned into UTF-8 here they must read as the quoted
// texts, written below in UTF-8.
using testing::cp932_to_utf8;

// Both texts are views, so what they point at has to outlive the table; the joined messages are
// therefore named strings in the test and not temporaries.
struct TextCase {
  const char* name;
  std::string_view sjis;
  std::string_view utf8;
};

TEST(Messages, ReadAsTheirTexts) {
  const std::string fatal1 =
      std::string(messages::kFatal1Before) + "%s" + std::string(messages::kFatal1After);
  const std::string control_bytes =
      std::string(messages::kControlBytesBefore) + "%s" + std::string(messages::kControlBytesAfter);
  const TextCase cases[] = {
      {"configuration missing", messages::kConfigMissing,
       "\n\n環境設定ﾌｧｲﾙ：TAVRIN.CFG が開けませんでした。\n\n"},
      {"fatal prompt", messages::kFatalPrompt, "TAVRIN >> "},
      {"fatal 1", fatal1, "LOG-file:%s がオープンできませんでした。\n\n"},
      {"fatal 2", messages::kFatal2, "アーティクルが読み出せません。\n"},
      {"fatal 3", messages::kFatal3, "ファイルがオープンできませんでした。\n"},
      {"fatal 4", messages::kFatal4, "ログが１つも取得できませんでした。\n"},
      {"fatal other", messages::kFatalOther,
       "\n 何らかのエラーが発生しました。処理を強制終了します。\n"},
      {"banner", kBannerText,
       "                  == TAVRIN for Selvane Ver.1.22 ==                             "},
      {"farewell", messages::kFarewell, " == Bye-Bye!! == "},
      {"name and version", messages::kNameAndVersion, "[ TAVRIN.exe Ver.1.22 ]"},
      {"loading message", messages::kLoadingMessage, " == LOG_FILE 読み込み中 == "},
      {"telegram marker", kTelegramMarker, "@@ 電報 @@"},
      {"title list key help", kTitleHelpLine,
       " [RET]:読む/[ESC]:終了/[R]:レス/[M]:ﾒｰﾙ/[B]:Bﾒｰﾙ/[E]:新規/[D]:fﾀﾞｳﾝ/[TAB]:SIG名 "},
      {"one SIG's key help", kOneSigHelpLine,
       " [RET]:読む/[ESC]:戻る/[R]:レス/[M]:ﾒｰﾙ/[B]:Bﾒｰﾙ/[E]:新規/[D]:fﾀﾞｳﾝ/[TAB]:SIG名 "},
      {"mail marker", kMailMarker, "** MAIL **"},
      {"control bytes refused", control_bytes,
       "\n\n環境設定ﾌｧｲﾙ：%s に制御文字があるので、使えません。\n\n"},
      {"not a terminal", messages::kNotATerminalJapanese,
       "TAVRIN >> 標準入力と標準出力が端末ではありません。\n"},
      {"terminfo lacks", messages::kTerminfoAfterJapanese,
       "：TERM に端末の種類を設定してください（例: xterm-256color）。\n"},
      {"dumb terminal", messages::kDumbTerminalJapanese,
       "TAVRIN >> TERM=dumb ではカーソルを動かせません。TERM に端末の種類を設定してください"
       "（例: xterm-256color）。\n"},
      {"configuration looked for", messages::kConfigLookedForJapanese,
       "tavrin: 設定ファイルがありません。次の順に探しました:\n"},
      {"marks not kept", messages::kMarksNotKeptJapanese,
       "（この実行の既読の記録は保存されません）"},
      {"marks kept for the next run", messages::kMarksKeptForNextRunJapanese,
       "：既読の記録ファイルが他のプログラムにロックされていました。この実行の既読の記録はここに"
       "保存し、次の実行で取り込みます"},
      {"history not kept", messages::kHistoryNotKeptJapanese,
       "（この実行でプロンプトに入力したものは保存されません）"},
      {"being edited", kBeingEditedNotice.japanese,
       " は編集中です。終わるまでお待ちください。  [ESC]:やめる "},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A mismatch lets the loop go on to the next entry, but bytes that are not CP932 text make the
    // conversion throw, which ends the test there.
    EXPECT_EQ(cp932_to_utf8(c.sjis), c.utf8);
  }
}

// In Shift-JIS bytes and columns agree: a half-width character takes one of each, a full-width one
// two. " [RET]:読む" is 7 + 4 = 11 bytes and 11 columns, while its UTF-8 form has 13 bytes. A line
// of 80 bytes thus fills a row exactly.
TEST(Messages, WidthsInBytes) {
  EXPECT_EQ(kBannerText.size(), 80u);
  EXPECT_EQ(kTitleHelpLine.size(), 80u);
  EXPECT_EQ(kOneSigHelpLine.size(), 80u);
  // The five full-width characters give 10 of these bytes, the ASCII around them 17.
  EXPECT_EQ(messages::kLoadingMessage.size(), 27u);
}

}  // namespace
}  // namespace tavrin
