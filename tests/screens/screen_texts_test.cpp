#include <gtest/gtest.h>
#include <iconv.h>

#include <stdexcept>
#include <string>

#include "screens/article_lines.hpp"
#include "screens/article_viewer.hpp"
#include "screens/sig_list.hpp"
#include "screens/title_list.hpp"

namespace tavrin {
namespace {

std::string cp932_to_utf8(std::string_view sjis) {
  iconv_t cd = ::iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 in iconv");
  std::string in(sjis);
  std::string out(in.size() * 4 + 4, '\0');
  char* inp = in.data();
  char* outp = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  const std::size_t done = ::iconv(cd, &inp, &in_left, &outp, &out_left);
  ::iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("not CP932 text");
  out.resize(out.size() - out_left);
  return out;
}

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
