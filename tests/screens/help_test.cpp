#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_table.hpp"
#include "screens/help_screen.hpp"
#include "screens/key_maps.hpp"
#include "screens/screen_fixture.hpp"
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
    roff += ".TP\n.B " + entry.keys + "\n" + capitalised(entry.what) + ".\n";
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
      EXPECT_FALSE(entry.what.empty()) << entry.keys;
      all_keys += entry.keys + ", ";
    }
    for (const KeyBinding& binding : keys) {
      EXPECT_NE(all_keys.find(std::string(key_name(binding.key)) + ","), std::string::npos)
          << key_name(binding.key);
    }
  }
  // Keys that ask the same thing share a line.
  EXPECT_EQ(help_entries(viewer_keys()).front().keys, "Return, Esc");
  EXPECT_EQ(help_entries(sig_list_keys()).front().keys, "Tab, Esc");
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

}  // namespace
}  // namespace tavrin
