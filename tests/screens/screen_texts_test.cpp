/*
 * Checks fixed screen texts twice: decoded to UTF-8 against the wording, and by their CP932
 * length. Bytes stand for columns, since a full-width character takes two of each and a half-width
 * kana one: 選択 fills four, ｱｯﾌﾟﾛｰﾄﾞ eight. The four full-row texts must therefore be 80 bytes,
 * padding spaces included.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/article_lines.hpp"
#include "screens/article_viewer.hpp"
#include "screens/sig_list.hpp"
#include "screens/title_list.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::cp932_to_utf8;

TEST(ScreenTexts, ReadAsTheirTextsAndFillTheirRows) {
  struct Case {
    std::string_view sjis;
    std::string_view utf8;
    std::size_t bytes;
  };
  const Case cases[] = {
      {kViewerHelpLine,
       "   [↑][↓][←][→]:Scroll/[RET]:Ret.Title/[R]:Response/[M]:Mail/[D]:Down-Load  ", 80},
      {kSigListHelpLine,
       "  [↑][↓][←][→]:選択/[TAB]or[ESC]:タイトル一覧へ/[E]:新規話題/[U]:ｱｯﾌﾟﾛｰﾄﾞ   ", 80},
      {kTelegramBanner,
       "                     ☆  　電　　報　　で　　す　　！  　☆                     ", 80},
      {kSigListMissing, "SIG 書き出しﾌｧｲﾙがみつかりませんので、この機能は使えません。", 60},
      {kTitleHelpLine,
       " [RET]:読む/[ESC]:終了/[R]:レス/[M]:ﾒｰﾙ/[B]:Bﾒｰﾙ/[E]:新規/[D]:fﾀﾞｳﾝ/[TAB]:SIG名 ", 80},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp932_to_utf8(c.sjis), c.utf8);
    EXPECT_EQ(c.sjis.size(), c.bytes) << c.utf8;
  }
}

}  // namespace
}  // namespace tavrin
