#include "index/sig_name.hpp"

#include <gtest/gtest.h>

#include "text/prefix_match.hpp"

namespace tavrin {
namespace {

TEST(SigNameOf, CutFromTheHeaderLine) {
  const std::string a30(30, 'A');
  const std::pair<std::string, std::string> cases[] = {
      {"\";PROGRAM\"", "PROGRAM"},
      {"\";PROGRAM", "PROGRAM"},  // no closing quote: to the end of the line
      {"\";GAMES\" games and more", "GAMES"},
      {"\";AB\"CD\"", "AB"},
      {"\";\"PROGRAM\"", "\"PROGRAM"},  // quotes at the start are passed over and kept
      {"\";\"\"AB\"CD", "\"\"AB"},
      {"\";\"\"\"", "\"\"\""},
      {"\"; GAMES\"", " GAMES"},
      {"\";", ""},
      {"\";\"", "\""},
      {"\";" + a30, a30.substr(0, 25)},  // 25 bytes looked at, without a quote: all 25
      {"\";" + std::string(24, 'B') + "\"", std::string(24, 'B')},
      {"\";" + std::string(25, 'B') + "\"", std::string(25, 'B')},
      {"\";\"" + std::string(30, 'C') + "\"", "\"" + std::string(24, 'C')},
      // ﾌﾟﾛｸﾞﾗﾑ and 旅行: bytes, not characters
      {"\";\xCC\xDF\xDB\xB8\xDE\xD7\xD1\"", "\xCC\xDF\xDB\xB8\xDE\xD7\xD1"},
      {"\";\x97\xB7\x8Ds\" SIG", "\x97\xB7\x8Ds"},
  };
  for (const auto& [line, name] : cases) {
    EXPECT_EQ(sig_name_of(line), name) << line;
  }
}

TEST(PrefixMatch, BytesFromTheFirst) {
  EXPECT_TRUE(prefix_match("EDITOR=VZ.COM", "EDITOR"));
  EXPECT_TRUE(prefix_match("EDITOR", "EDITOR"));
  EXPECT_TRUE(prefix_match("anything", ""));
  EXPECT_TRUE(prefix_match("", ""));
  EXPECT_FALSE(prefix_match("EDITO", "EDITOR"));  // shorter than the key
  EXPECT_FALSE(prefix_match("editor=VZ.COM", "EDITOR"));
  EXPECT_FALSE(prefix_match(" EDITOR", "EDITOR"));
  EXPECT_TRUE(prefix_match("\x83\x8D\x83O", "\x83\x8D"));
  EXPECT_FALSE(prefix_match("\x83\x8D\x83O", "\x83\x8E"));
}

}  // namespace
}  // namespace tavrin
