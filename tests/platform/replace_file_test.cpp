/*
 * Checks that replace_file swaps in new contents only when the callback that writes them succeeds,
 * and that make_directories creates the missing parts of a path.
 */
#include "platform/replace_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/write_all.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// A disk that fills while the new file is written: the old file stays whole, and nothing is
// left beside it.
TEST(ReplaceFile, AFillThatFailsLeavesTheOldFileAndNoTemporaryOne) {
  TempDir dir;
  write_file(dir.file("state"), "old\n");
  FileFailure failure;
  std::optional<OpenDirectory> directory = OpenDirectory::open(dir.prefix(), failure);
  ASSERT_TRUE(directory);
  // The callback stands for a full disk: it writes part of the text, sets ENOSPC and returns
  // false, upon which the old file must stay.
  EXPECT_FALSE(replace_file(
      *directory, "state", 0600,
      [](int fd, FileFailure& why) {
        write_all(fd, "half of the n");
        why.error = ENOSPC;
        return false;
      },
      failure));
  // The callback set only the error, so the path was filled in by replace_file.
  EXPECT_EQ(failure.path, dir.file("state"));
  EXPECT_EQ(failure.error, ENOSPC);
  EXPECT_EQ(read_file(dir.file("state")), "old\n");
  int entries = 0;
  for ([[maybe_unused]] const fs::directory_entry& e : fs::directory_iterator(dir.path()))
    ++entries;
  EXPECT_EQ(entries, 1);

  // The same open directory serves again after the failed try.
  ASSERT_TRUE(replace_file(
      *directory, "state", 0600, [](int fd, FileFailure&) { return write_all(fd, "new\n"); },
      failure));
  EXPECT_EQ(read_file(dir.file("state")), "new\n");
}

TEST(MakeDirectories, MakesEveryMissingOneWithItsMode) {
  TempDir dir;
  FileFailure failure;
  std::optional<OpenDirectory> made = make_directories(dir.file("a/b/c"), 0700, failure);
  ASSERT_TRUE(made) << failure.text();
  // Looks at a parent, not at the last directory, because the mode must hold for those made on the
  // way too.
  EXPECT_EQ(fs::status(dir.file("a/b")).permissions() & fs::perms::group_all, fs::perms::none);
  EXPECT_TRUE(make_directories(dir.file("a/b/c/"), 0700, failure)) << "there already";
  write_file(dir.file("file"), "x");
  // A regular file stands where a parent directory is needed.
  EXPECT_FALSE(make_directories(dir.file("file/d"), 0700, failure));
  EXPECT_EQ(failure.path, dir.file("file/d"));
}

}  // namespace
}  // namespace tavrin
