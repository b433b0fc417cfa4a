/*
 * Checks that make_run_paths puts together the files of a run: three from a directory setting, the
 * base name and an extension, two straight from their own path settings.
 */
#include "common/run_paths.hpp"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(RunPaths, EachFileFromItsDirectorySettingAndTheBaseName) {
  DerivedNames names = make_derived_names("selv1220.log", "/home/taro", "/usr/bin/tavrin");
  Config config;
  // The directory settings carry their closing slash.
  config.id_dir = "/home/taro/ids/";
  config.up_dir = "/home/taro/up/";
  config.ex_dir = "/home/taro/ex/";
  config.tmp_path = "/tmp/@TAVRIN@.TMP";
  config.sig_list_path = "/tmp/@TAVRIN@.SIG";
  const RunPaths paths = make_run_paths(config, names);
  EXPECT_EQ(paths.id_file, "/home/taro/ids/SELV.ID");
  EXPECT_EQ(paths.upload_scripts, "/home/taro/up/SELV.UP");
  EXPECT_EQ(paths.transfer_list, "/home/taro/ex/SELV.EX");
  EXPECT_EQ(paths.quote_file, "/tmp/@TAVRIN@.TMP");
  EXPECT_EQ(paths.sig_list, "/tmp/@TAVRIN@.SIG");
  // The copy is named from the base name alone and takes no directory from the settings.
  EXPECT_EQ(paths.sig_list_copy, "SELV0000.dmy");
}

TEST(RunPaths, EmptyDirectorySettingsNameFilesInTheCurrentDirectory) {
  DerivedNames names = make_derived_names("bbs0315.log", "/home/taro", "/usr/bin/tavrin");
  // With a default Config an empty directory adds nothing, not even a slash.
  const RunPaths paths = make_run_paths(Config{}, names);
  EXPECT_EQ(paths.id_file, "BBS.ID");
  EXPECT_EQ(paths.upload_scripts, "BBS.UP");
  EXPECT_EQ(paths.transfer_list, "BBS.EX");
  EXPECT_EQ(paths.quote_file, "@TAVRIN@.TMP");
  EXPECT_EQ(paths.sig_list, "@TAVRIN@.SIG");
}

}  // namespace
}  // namespace tavrin
