// In a Shift-JIS or an EUC-JP locale the terminal gets the log's characters in its own codeset,
// those that the JIS tables of the codeset lack or move included: none of them becomes 〓.
// libvterm reads only UTF-8, so the checks are on the bytes the program wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "harness/log_builder.hpp"
#include "harness/run_directory.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

struct Character {
  std::string name;  // UTF-8, for messages
  std::string sjis;
  std::string euc;
};

std::vector<Character> characters() {
  std::vector<Character> out = {
      {"～", "\x81\x60", "\xA1\xC1"},     {"－", "\x81\x7C", "\xA1\xDD"},
      {"∥", "\x81\x61", "\xA1\xC2"},      {"￠", "\x81\x91", "\xA1\xF1"},
      {"￡", "\x81\x92", "\xA1\xF2"},     {"￢", "\x81\xCA", "\xA2\xCC"},
      {"㈱", "\x87\x8A", "\xAD\xEA"},     {"≒", "\x87\x90", "\xA2\xE2"},       // NEC row 13
      {"纊", "\xED\x40", "\x8F\xD4\xE3"}, {"黑", "\xEE\xEC", "\x8F\xF4\xFE"},  // NEC-selected IBM
  };
  const char* const circled[] = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩",
                                 "⑪", "⑫", "⑬", "⑭", "⑮", "⑯", "⑰", "⑱", "⑲", "⑳"};
  const char* const roman[] = {"Ⅰ", "Ⅱ", "Ⅲ", "Ⅳ", "Ⅴ", "Ⅵ", "Ⅶ", "Ⅷ", "Ⅸ", "Ⅹ"};
  for (int i = 0; i < 30; ++i) {
    const auto step = static_cast<char>(i);
    out.push_back({i < 20 ? circled[i] : roman[i - 20],
                   {'\x87', static_cast<char>('\x40' + step)},
                   {'\xAD', static_cast<char>('\xA1' + step)}});
  }
  return out;
}

struct LocaleCase {
  const char* charmap;
  const char* locale;
  bool euc;
  std::string log_name;  // as typed in the locale, and shown in the banner
  std::string geta;      // 〓 in the codeset
};

std::ostream& operator<<(std::ostream& out, const LocaleCase& c) {
  return out << c.locale;
}

std::string hex(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X ", static_cast<unsigned char>(c));
    out += text;
  }
  return out;
}

// A log whose SIG name, handle and titles hold every character of the list.
std::string japanese_log(const std::vector<Character>& list) {
  LogBuilder log;
  log.sig("\x81\x61\x81\x60\x87\x40");  // ∥～①
  std::string title;
  int num = 1;
  for (const Character& c : list) {
    if (title.size() + c.sjis.size() > 42) {
      log.record(kNarrowHeader, num++, "95/04/01", "10:00:00", "JPN0001", title);
      title.clear();
    }
    title += c.sjis;
  }
  log.record(kNarrowHeader, num, "95/04/01", "10:00:00", "JPN0001", title);
  return log.bytes();
}

class JapaneseLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(JapaneseLocale, TheTerminalGetsEveryCharacterInItsCodeset) {
  const LocaleCase& c = GetParam();
  testing::TempDir locales;
  const std::string command = std::string("localedef --no-warnings=ascii -f ") + c.charmap +
                              " -i ja_JP " + locales.file(c.locale) + " >/dev/null 2>&1";
  const int built = std::system(command.c_str());
  if (!testing::file_exists(locales.file(c.locale) + "/LC_CTYPE")) {
    GTEST_SKIP() << "localedef could not build " << c.locale << " (status " << built
                 << "): is the Debian package locales installed?";
  }

  const std::vector<Character> list = characters();
  RunDirectory dir;
  dir.write(c.log_name, japanese_log(list));
  dir.write("JP.ID", "JPN0001 \x87\x8A\x81\x60\r\n");  // ㈱～
  SessionOptions options = options_for(dir, {c.log_name});
  options.environment = {"LOCPATH=" + locales.path().string(), std::string("LANG=") + c.locale,
                         std::string("LC_ALL=") + c.locale};
  TerminalSession session(options);
  const bool listed = session.pump_until(
      [&](const Emulator&) { return session.output().find("[RET]:") != std::string::npos; });
  ASSERT_TRUE(listed) << "no title list; output: " << hex(session.output());
  session.send_raw("\x1b");
  const ExitStatus status = session.wait_exit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);

  const std::string& out = session.output();
  for (const Character& ch : list) {
    const std::string& bytes = c.euc ? ch.euc : ch.sjis;
    EXPECT_NE(out.find(bytes), std::string::npos) << ch.name << " as " << hex(bytes);
  }
  EXPECT_EQ(out.find(c.geta), std::string::npos) << "a character went out as 〓";
  // Where a JIS table has ～ at all, it is the JIS X 0212 code that EUC terminals rarely draw.
  EXPECT_EQ(out.find("\x8F\xA2\xB7"), std::string::npos);
  if (!c.euc) {
    EXPECT_NE(out.find(c.log_name), std::string::npos) << "the banner lacks the log's name";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, JapaneseLocale,
    ::testing::Values(
        LocaleCase{"SHIFT_JIS", "ja_JP.SJIS", false,
                   "\x81`\x81|.LOG",  // ～－.LOG, wide characters placed without column moves
                   "\x81\xAC"},
        LocaleCase{"EUC-JP", "ja_JP.eucJP", true, "EUC.LOG", "\xA2\xAE"}),
    [](const ::testing::TestParamInfo<LocaleCase>& param_info) {
      return std::string(param_info.param.euc ? "euc_jp" : "shift_jis");
    });

}  // namespace
}  // namespace tavrin::e2e
