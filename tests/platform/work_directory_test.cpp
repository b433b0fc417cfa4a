#include "platform/work_directory.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "platform/dos_text.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

mode_t mode_of(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(WorkDirectory, OwnDirectoryUnderTheTmpPrefixRemovedWithWhatItHolds) {
  TempDir tmp;
  std::optional<WorkDirectory> work = WorkDirectory::create(tmp.prefix());
  ASSERT_TRUE(work);
  const std::string dir = work->path();
  EXPECT_EQ(dir.rfind(tmp.prefix() + "tavrin-", 0), 0u) << dir;
  EXPECT_EQ(dir.back(), '/');
  EXPECT_EQ(dir.size(), tmp.prefix().size() + 14);
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(mode_of(dir), 0700u);

  // What an editor may leave beside a work file, and a link whose target must survive.
  write_file(tmp.file("target"), "kept");
  write_file(work->file("@TAVRIN@.TMP"), "quote");
  write_file(work->file("@TAVRIN@.TMP~"), "backup");
  fs::create_symlink(tmp.file("target"), work->file("link"));
  fs::create_directory(work->file("empty-dir"));
  work->remove();
  EXPECT_TRUE(work->path().empty());
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_EQ(read_file(tmp.file("target")), "kept");
}

TEST(WorkDirectory, TwoRunsAtOnceEachHaveTheirOwn) {
  TempDir tmp;
  std::optional<WorkDirectory> first = WorkDirectory::create(tmp.prefix());
  std::optional<WorkDirectory> second = WorkDirectory::create(tmp.prefix());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->path(), second->path());
  write_file(first->file("@TAVRIN@.TMP"), "first");
  write_file(second->file("@TAVRIN@.TMP"), "second");
  const std::string second_dir = second->path();
  first.reset();
  EXPECT_EQ(read_file(second_dir + "@TAVRIN@.TMP"), "second");
}

TEST(WorkDirectory, NothingWhereNoDirectoryCanBeMade) {
  TempDir tmp;
  EXPECT_FALSE(WorkDirectory::create(tmp.prefix() + "missing/"));
}

TEST(DosTextWriter, APrivateFileIsTheUsersAloneAndNeverALinksTarget) {
  TempDir dir;
  {
    std::optional<DosTextWriter> file = DosTextWriter::create_private(dir.file("@TAVRIN@.SIG"));
    ASSERT_TRUE(file);
    file->write("\";PROGRAM\"\n");
    ASSERT_TRUE(file->close());
  }
  EXPECT_EQ(mode_of(dir.file("@TAVRIN@.SIG")), 0600u);
  EXPECT_EQ(read_file(dir.file("@TAVRIN@.SIG")), "\";PROGRAM\"\r\n");

  write_file(dir.file("target"), "kept");
  fs::create_symlink(dir.file("target"), dir.file("@TAVRIN@.TMP"));
  EXPECT_FALSE(DosTextWriter::create_private(dir.file("@TAVRIN@.TMP")));
  EXPECT_EQ(read_file(dir.file("target")), "kept");
  EXPECT_TRUE(fs::is_symlink(dir.file("@TAVRIN@.TMP")));
}

}  // namespace
}  // namespace tavrin
