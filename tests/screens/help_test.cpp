#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.hpp"
#include "screens/article_viewer.hpp"
#include "screens/help_screen.hpp"
#include "screens/screen_commands.hpp"
#include "screens/screen_fixture.hpp"
#include "screens/sig_list.hpp"
#include "screens/title_list.hpp"
#include "support/screen_support.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

std::string capitalised(std::string_view what) {
  std::string text(what);
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

// The manual page's entries for a screen, in roff, as help_entries() gives them.
std::string manual_entries(KeyMap keys) {
  std::string roff;
  for (const HelpEntry& entry : help_entries(keys))
    roff += ".TP\n.B " + entry.keys + "\n" + capitalised(entry.what.english) + ".\n";
  return roff;
}

// The text of a ".SS" section of the manual page, up to the next section or list.
std::string manual_section(const std::string& page, const std::string& title) {
  const std::size_t start = page.find(".SS " + title + "\n");
  if (start == std::string::npos) return {};
  std::size_t body = page.find('\n', start) + 1;
  std::size_t end = page.find("\n.S", body);
  std::string section = page.substr(body, end == std::string::npos ? end : end + 1 - body);
  // Only the entries: from the first .TP to the last entry's line.
  const std::size_t first = section.find(".TP\n");
  const std::size_t after = section.find("\n.PP", first);
  if (first == std::string::npos) return {};
  return section.substr(first, after == std::string::npos ? std::string::npos : after + 1 - first);
}

TEST(Help, EveryKeyOfEveryScreenIsListedOnceWithWhatItDoes) {
  for (KeyMap keys : {title_list_keys(), viewer_keys(), sig_list_keys()}) {
    std::string all_keys;
    for (const HelpEntry& entry : help_entries(keys)) {
      EXPECT_FALSE(entry.what.english.empty()) << entry.keys;
      EXPECT_FALSE(entry.what.japanese.empty()) << entry.keys;
      EXPECT_NO_THROW(testing::cp932_to_utf8(entry.what.japanese)) << entry.keys;
      all_keys += entry.keys + ", ";
    }
    for (const KeyBinding& binding : keys) {
      EXPECT_NE(all_keys.find(key_name(binding.key) + ","), std::string::npos)
          << key_name(binding.key);
    }
  }
  // Keys that ask the same thing share a line.
  EXPECT_EQ(help_entries(viewer_keys()).front().keys, "Return, Esc, q");
  EXPECT_EQ(help_entries(sig_list_keys()).front().keys, "Tab, Esc, q");
}

// The manual page lists the keys from the same key maps: a key added to a screen and not to
// the manual, or described differently, fails here.
TEST(Help, TheManualPageListsTheKeysOfEveryScreenAsTheHelpScreenDoes) {
  const std::string page =
      testing::read_file(std::string(TAVRIN_SAMPLES_DIR) + "/../docs/tavrin.1");
  ASSERT_FALSE(page.empty());
  const std::pair<const char*, KeyMap> screens[] = {
      {"Title list", title_list_keys()},
      {"Article viewer", viewer_keys()},
      {"SIG list", sig_list_keys()},
  };
  for (const auto& [title, keys] : screens) {
    EXPECT_EQ(manual_section(page, title), manual_entries(keys)) << title;
  }
}

TEST(Help, TheHelpScreenShowsTheKeysAndAnyKeyReturns) {
  ScreenFixture f;
  f.console().type("x");
  show_help(f.run(), viewer_keys(), 0xE1, 0xC5, [] {});
  const TextScreen& shown = f.console().last_frame();
  std::string row1;
  for (int x = 0; x < 80; ++x)
    row1 += static_cast<char>(shown.codes[static_cast<std::size_t>(80 + x)] & 0xFF);
  EXPECT_EQ(row1.substr(0, 13), "  Return, Esc");
  EXPECT_NE(row1.find("back to the title list"), std::string::npos);
  EXPECT_EQ(shown.attrs[static_cast<std::size_t>(24 * 80)], 0xC5);
  EXPECT_EQ(f.console().frames(), 1);
}

TEST(Help, EveryKeyHasAName) {
  struct Case {
    int key;
    const char* name;
  };
  const Case cases[] = {
      {kKeyRollUp, "PgDn"}, {kKeyRollDown, "PgUp"}, {kKeyHelp, "End"},
      {kKeyF1, "F1"},       {kKeyF1 + 9, "F10"},    {kKeyShiftF1 + 1, "Shift+F2"},
      {kKeyDel, "Delete"},  {kKeyBs, "Backspace"},  {0x01, "Ctrl-A"},
      {'?', "?"},           {0xB1, "0xB1"},         {0x1FF, "0x1FF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(key_name(c.key), c.name);
}

std::string row_text(const TextScreen& screen, int y) {
  std::string row;
  for (int x = 0; x < 80; ++x)
    row += static_cast<char>(screen.codes[static_cast<std::size_t>(80 * y + x)] & 0xFF);
  return row;
}

// Twenty keys, each with a text of its own: four pages of 6 rows on 8 rows.
const KeyBinding kTwentyKeys[] = {
    {'A', kHelp, {"key A", "A"}}, {'B', kHelp, {"key B", "B"}}, {'C', kHelp, {"key C", "C"}},
    {'D', kHelp, {"key D", "D"}}, {'E', kHelp, {"key E", "E"}}, {'F', kHelp, {"key F", "F"}},
    {'G', kHelp, {"key G", "G"}}, {'H', kHelp, {"key H", "H"}}, {'I', kHelp, {"key I", "I"}},
    {'J', kHelp, {"key J", "J"}}, {'K', kHelp, {"key K", "K"}}, {'L', kHelp, {"key L", "L"}},
    {'M', kHelp, {"key M", "M"}}, {'N', kHelp, {"key N", "N"}}, {'O', kHelp, {"key O", "O"}},
    {'P', kHelp, {"key P", "P"}}, {'Q', kHelp, {"key Q", "Q"}}, {'R', kHelp, {"key R", "R"}},
    {'S', kHelp, {"key S", "S"}}, {'T', kHelp, {"key T", "T"}},
};

// On 8 rows the keys take pages of 6 rows: the paging keys turn them, nothing is cut, and
// any other key closes the help.
TEST(Help, ATerminalTooShortForTheKeysPagesThem) {
  ScreenFixture f("", 8);
  const std::vector<HelpEntry> entries = help_entries(kTwentyKeys);
  // Down, Space, PgDn and Right each a page on, Up and PgUp and Left back, then a letter.
  for (int key : {kKeyDown, kKeySpace, kKeyRollUp, kKeyRight, kKeyRight, kKeyUp, kKeyRollDown,
                  kKeyLeft, kKeyLeft, int{'x'}}) {
    f.console().type_key(key);
  }
  show_help(f.run(), kTwentyKeys, 0xE1, 0xA5, [] {});
  const std::vector<TextScreen>& frames = f.console().frame_history();
  ASSERT_EQ(frames.size(), 10u) << "one frame before each key";
  std::string shown;
  std::vector<std::string> footers;
  for (std::size_t i = 0; i < 4; ++i) {  // the first page and the three after it
    for (int y = 1; y <= 6; ++y)
      shown += row_text(frames[i], y) + "\n";
    footers.push_back(testing::cp932_to_utf8(testing::screen_sjis(frames[i], 0, 7, 80)));
  }
  for (const HelpEntry& entry : entries) {
    EXPECT_NE(shown.find(entry.keys), std::string::npos) << entry.keys;
    EXPECT_NE(shown.find(std::string(entry.what.english)), std::string::npos) << entry.what.english;
  }
  EXPECT_NE(footers[0].find("1/4"), std::string::npos) << footers[0];
  EXPECT_NE(footers[0].find("[PgDn][Space]:next page"), std::string::npos) << footers[0];
  EXPECT_NE(footers[3].find("4/4"), std::string::npos);
  EXPECT_EQ(row_text(frames[4], 1), row_text(frames[3], 1)) << "Right on the last page stays";
  EXPECT_EQ(row_text(frames[6], 1), row_text(frames[2], 1)) << "Up a page back";
  EXPECT_EQ(row_text(frames[7], 1), row_text(frames[1], 1)) << "PgUp a page back";
  EXPECT_EQ(row_text(frames[9], 1), row_text(frames[0], 1)) << "Left on the first page stays";
}

// In a Japanese locale the same keys, what they do in Japanese, and the footers in Japanese;
// a text too long for its row is broken where a character ends.
TEST(Help, InAJapaneseLocaleTheHelpIsJapanese) {
  for (const int rows : {25, 8}) {
    ScreenFixture f("", rows);
    f.run().japanese = true;
    f.console().type("x");
    show_help(f.run(), rows == 25 ? viewer_keys() : KeyMap(kTwentyKeys), 0xE1, 0xC5, [] {});
    const TextScreen& shown = f.console().last_frame();
    const std::string first = testing::cp932_to_utf8(testing::screen_sjis(shown, 0, 1, 80));
    const std::string footer = testing::cp932_to_utf8(testing::screen_sjis(shown, 0, rows - 1, 80));
    if (rows == 25) {
      EXPECT_EQ(first.substr(0, 13), "  Return, Esc") << first;
      EXPECT_NE(first.find("タイトル一覧に戻る"), std::string::npos) << first;
      EXPECT_EQ(footer.find(" 何かキーを押すと戻ります。"), 0u) << footer;
    } else {
      EXPECT_NE(footer.find("[PgDn][Space]:次のページ"), std::string::npos) << footer;
    }
  }
  static const KeyBinding kLong[] = {
      {'A',
       kHelp,
       {"-", /* 全角の文字だけで一行に収まらないほど長い説明文が次の行に続いていく */
        "\x91S\x8Ap\x82\xCC\x95\xB6\x8E\x9A\x82\xBE\x82\xAF\x82\xC5\x88\xEA\x8Ds\x82\xC9\x8E\xFB"
        "\x82\xDC\x82\xE7\x82\xC8\x82\xA2\x82\xD9\x82\xC7\x92\xB7\x82\xA2\x90\xE0\x96\xBE\x95\xB6"
        "\x82\xAA\x8E\x9F\x82\xCC\x8Ds\x82\xC9\x91\xB1\x82\xA2\x82\xC4\x82\xA2\x82\xAD"}},
  };
  ScreenFixture f;
  f.run().japanese = true;
  f.console().type("x");
  show_help(f.run(), kLong, 0xE1, 0xA5, [] {});
  const TextScreen& shown = f.console().last_frame();
  const std::string joined = testing::cp932_to_utf8(testing::screen_sjis(shown, 26, 1, 54)) +
                             testing::cp932_to_utf8(testing::screen_sjis(shown, 26, 2, 54));
  EXPECT_NE(joined.find("全角の文字だけで一行に収まらないほど長い説明文が次の行に続いていく"),
            std::string::npos)
      << joined;
}

TEST(Help, AnEntryTooLongForItsRowGoesOnBelowIt) {
  ScreenFixture f("", 25);
  static const KeyBinding kLong[] = {
      {'A',
       kHelp,
       {"a description so long that it cannot stand on one row of the help, and goes on below",
        "-"}},
      {'B', kHelp},
  };
  f.console().type("x");
  show_help(f.run(), kLong, 0xE1, 0xA5, [] {});
  const TextScreen& shown = f.console().last_frame();
  EXPECT_EQ(row_text(shown, 1).substr(0, 3), "  A");
  EXPECT_EQ(row_text(shown, 2).substr(0, 26), std::string(26, ' '));
  EXPECT_NE(row_text(shown, 2).find("below"), std::string::npos);
  EXPECT_EQ(row_text(shown, 3).substr(0, 3), "  B");
}

}  // namespace
}  // namespace tavrin
