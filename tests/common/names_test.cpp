#include "common/names.hpp"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

struct LogNameCase {
  const char* argument;
  // The result expected for the argument; the base name is then made from this result, not from
  // the argument as typed.
  const char* log_file_name;
  const char* base_name;
};

TEST(LogNames, FileNameAndBaseName) {
  const LogNameCase cases[] = {
      {"BBS0315.LOG", "BBS0315.LOG", "BBS"},
      {"bbs0315.log", "BBS0315.LOG", "BBS"},
      {"NEWS.LOG", "NEWS.LOG", "NEWS"},
      {"ABCDEFGH.LOG", "ABCDEFGH.LOG", "ABCDEFGH"},
      // A name of digits alone keeps its whole stem: no hidden ".EX", no ".marks" shared.
      {"0315.LOG", "0315.LOG", "0315"},
      {"19951220.LOG", "19951220.LOG", "19951220"},
      {"1BBS.LOG", "1BBS.LOG", "1BBS"},
      {"SELV1220.LOG", "SELV1220.LOG", "SELV"},
      {"NEWS", "NEWS", "NEWS"},
      {"A.B.C", "A.B.C", "A"},
      // Dots at the very start are left out: no base name is a hidden name.
      {"..ABC.LOG", "..ABC.LOG", "ABC"},
      {".LOG", ".LOG", "LOG"},
      {".0315.LOG", ".0315.LOG", "0315"},
      {"...", "...", "LOG"},
      // Only the first 8 bytes are searched for a digit.
      {"ABCDEFGH9.LOG", "ABCDEFGH9.LOG", "ABCDEFGH9"},
      {"ABCDEFG9.LOG", "ABCDEFG9.LOG", "ABCDEFG"},
      {"..ABCDEFGH9.LOG", "..ABCDEFGH9.LOG", "ABCDEFGH9"},
      {"..ABCDE9.LOG", "..ABCDE9.LOG", "ABCDE"},
      {"AB.0315", "AB.0315", "AB"},
      // Only a-z change case; other bytes, Shift-JIS among them, stay.
      {"log_\x83\x8D\x83O.txt", "LOG_\x83\x8D\x83O.TXT", "LOG_\x83\x8D\x83O"},
      {"\xE0x.log", "\xE0X.LOG", "\xE0X"},
      // A directory part is kept as typed and plays no part in the base name.
      {"logs/bbs0315.log", "logs/BBS0315.LOG", "BBS"},
      {"/home/taro/2024.d/news.log", "/home/taro/2024.d/NEWS.LOG", "NEWS"},
      {"a.b/0315.log", "a.b/0315.LOG", "0315"},
  };
  for (const LogNameCase& c : cases) {
    SCOPED_TRACE(c.argument);
    std::string file_name = make_log_file_name(c.argument);
    EXPECT_EQ(file_name, c.log_file_name);
    EXPECT_EQ(make_log_base_name(file_name), c.base_name);
  }
}

TEST(StartDirectory, GetsOneClosingSlash) {
  // The slash is added only where it is missing, so the root directory does not become "//".
  EXPECT_EQ(make_start_directory("/home/taro/bbs"), "/home/taro/bbs/");
  EXPECT_EQ(make_start_directory("/home/taro/bbs/"), "/home/taro/bbs/");
  EXPECT_EQ(make_start_directory("/"), "/");
}

TEST(ConfigFileName, ReplacesTheExtensionOfTheLastComponent) {
  // The cut is at the first dot of the last component, so "tavrin.1.22" loses ".1.22" as a whole,
  // while the dot in "/opt/a.b" is left alone.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/tavrin", "/usr/bin/tavrin.cfg"},
      {"/opt/a.b/tavrin", "/opt/a.b/tavrin.cfg"},
      {"x/tavrin.exe", "x/tavrin.cfg"},
      {"/opt/tavrin.1.22", "/opt/tavrin.cfg"},
      {"tavrin", "tavrin.cfg"},
  };
  for (const auto& [executable, config] : cases) {
    EXPECT_EQ(make_config_file_name(executable), config) << executable;
  }
}

TEST(LogPath, StartDirectoryBeforeARelativeName) {
  // The directory is given with its closing slash, as make_start_directory leaves it. A name that
  // is already absolute takes no directory in front.
  EXPECT_EQ(make_log_path("/home/taro/", "BBS0315.LOG"), "/home/taro/BBS0315.LOG");
  EXPECT_EQ(make_log_path("/home/taro/", "logs/BBS0315.LOG"), "/home/taro/logs/BBS0315.LOG");
  EXPECT_EQ(make_log_path("/", "BBS0315.LOG"), "/BBS0315.LOG");
  EXPECT_EQ(make_log_path("/home/taro/", "/var/log/BBS0315.LOG"), "/var/log/BBS0315.LOG");
}

TEST(DerivedNames, MadeTogether) {
  // The start directory comes without its slash here, so log_path is right only if the slash is
  // added before the parts are joined.
  DerivedNames names = make_derived_names("logs/selv1220.log", "/home/taro", "/opt/tavrin/tavrin");
  EXPECT_EQ(names.log_file_name, "logs/SELV1220.LOG");
  EXPECT_EQ(names.start_directory, "/home/taro/");
  EXPECT_EQ(names.log_base_name, "SELV");
  EXPECT_EQ(names.log_path, "/home/taro/logs/SELV1220.LOG");
  EXPECT_EQ(names.config_file_name, "/opt/tavrin/tavrin.cfg");
}

}  // namespace
}  // namespace tavrin
