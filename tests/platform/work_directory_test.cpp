/*
 * These tests run WorkDirectory on real directories, each inside its own TempDir, and judge it by
 * what is left on disk as well as by what the calls return. The usual path is create under a
 * prefix, create_file for a writer, write and close, then open_file for a reader, and at last
 * remove or the end of the object. A writer has to be closed before its bytes are read back.
 * Modes, links and file contents are looked at directly through the file system, so that
 * WorkDirectory's own answers are not taken on trust.
 */
#include "platform/work_directory.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// lstat gives the mode of a link itself and not of its target. The mask drops the file type and
// keeps the nine permission bits with setuid, setgid and sticky, so a stray special bit also fails
// a comparison with 0700 or 0600.
mode_t mode_of(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

std::optional<WorkDirectory> make(const std::string& prefix) {
  FileFailure failure;
  std::optional<WorkDirectory> work = WorkDirectory::create(prefix, failure);
  EXPECT_TRUE(work) << failure.text();
  return work;
}

TEST(WorkDirectory, OwnDirectoryUnderTheTmpPrefixRemovedWithWhatItHolds) {
  TempDir tmp;
  std::optional<WorkDirectory> work = make(tmp.prefix());
  ASSERT_TRUE(work);
  // The path is copied first because remove() leaves path() empty, and the checks after it still
  // need the name.
  const std::string dir = work->path();
  // rfind with position 0 can match only at the very start, so this is a prefix test that does not
  // search the rest of the string.
  EXPECT_EQ(dir.rfind(tmp.prefix() + "tavrin-", 0), 0u) << dir;
  EXPECT_EQ(dir.back(), '/');
  // The 14 characters are the 7 of "tavrin-", 6 that differ from run to run, and the closing
  // slash.
  EXPECT_EQ(dir.size(), tmp.prefix().size() + 14);
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(mode_of(dir), 0700u);

  // What an editor may leave beside a work file, and a link whose target must survive.
  write_file(tmp.file("target"), "kept");
  write_file(work->file("@TAVRIN@.TMP"), "quote");
  write_file(work->file("@TAVRIN@.TMP~"), "backup");
  // Removal has to unlink the link itself; following it would take away the target, which is read
  // again at the end.
  fs::create_symlink(tmp.file("target"), work->file("link"));
  fs::create_directory(work->file("empty-dir"));
  work->remove();
  EXPECT_TRUE(work->path().empty());
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_EQ(read_file(tmp.file("target")), "kept");
}

TEST(WorkDirectory, TwoRunsAtOnceEachHaveTheirOwn) {
  TempDir tmp;
  std::optional<WorkDirectory> first = make(tmp.prefix());
  std::optional<WorkDirectory> second = make(tmp.prefix());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->path(), second->path());
  write_file(first->file("@TAVRIN@.TMP"), "first");
  write_file(second->file("@TAVRIN@.TMP"), "second");
  const std::string second_dir = second->path();
  // Ending the first object cleans up its own directory; the second one's file, under the same
  // name, must still be there.
  first.reset();
  EXPECT_EQ(read_file(second_dir + "@TAVRIN@.TMP"), "second");
}

// No fallback: where no directory can be made, or TMP_DIR is one that someone could swap the
// run's directory in, there is none, and the failure says why.
TEST(WorkDirectory, NothingWhereNoDirectoryCanBeMadeOrTmpDirIsOpenToOthers) {
  struct Case {
    const char* name;
    fs::perms perms;
    bool made;
  };
  // In a directory others can write, the sticky bit keeps them from renaming or deleting entries
  // they do not own, so 1777 passes and 0777 does not. The last case is 0703: without read
  // permission others cannot list the names, but they can still swap one they know, so it is
  // refused too.
  const Case cases[] = {
      {"the user's own", fs::perms::owner_all, true},
      {"others may write, sticky", fs::perms::all | fs::perms::sticky_bit, true},
      {"others may write, not sticky", fs::perms::all, false},
      {"others may write and enter only",
       fs::perms::owner_all | fs::perms::others_write | fs::perms::others_exec, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    fs::permissions(tmp.path(), c.perms);
    FileFailure failure;
    std::optional<WorkDirectory> work = WorkDirectory::create(tmp.prefix(), failure);
    EXPECT_EQ(work.has_value(), c.made) << failure.text();
    if (!c.made) {
      EXPECT_NE(failure.reason.find("sticky"), std::string::npos) << failure.text();
      // The refusal must leave nothing behind in the prefix directory.
      EXPECT_TRUE(fs::is_empty(tmp.path())) << "a directory was made all the same";
    }
  }
  TempDir tmp;
  FileFailure failure;
  // A missing parent is not made on the way; the error of the failed creation comes through as
  // ENOENT.
  EXPECT_FALSE(WorkDirectory::create(tmp.prefix() + "missing/", failure));
  EXPECT_EQ(failure.error, ENOENT);
}

// Whatever the umask, the run's directory is 0700 and its work files 0600, so that a user who
// is not root can write a work file and read it back (root would pass over the missing bits).
TEST(WorkDirectory, AnyUmaskStillGivesMode0700AndWorkFilesThatCanBeReadBack) {
  // The later masks take bits from the owner as well: under 0277 a plain 0700 directory would come
  // out 0500 and a 0600 file 0400, and under 0777 both would have no bits at all.
  for (const mode_t mask : {0022, 0077, 0277, 0477, 0777}) {
    SCOPED_TRACE(mask);
    TempDir tmp;
    // The umask belongs to the whole process. Until it is put back no ASSERT is used, since one
    // that failed would return early and leave the mask set for the tests that follow. TempDir is
    // made before the change and so keeps its usual mode.
    const mode_t old = ::umask(mask);
    FileFailure failure;
    std::optional<WorkDirectory> work = WorkDirectory::create(tmp.prefix(), failure);
    std::optional<DosTextWriter> file;
    if (work) file = work->create_file("@TAVRIN@.TMP", failure);
    if (file) {
      file->write("quote\n");
      EXPECT_TRUE(file->close());
    }
    std::optional<DosTextReader> back;
    if (file) back = work->open_file("@TAVRIN@.TMP", failure);
    // One call both restores the old mask and returns the one in force, which shows whether
    // creating the directory and the file left the caller's mask as it was.
    const mode_t during = ::umask(old);
    EXPECT_EQ(during, mask) << "the umask was not given back";
    ASSERT_TRUE(work) << failure.text();
    ASSERT_TRUE(file) << failure.text();
    ASSERT_TRUE(back) << failure.text();
    EXPECT_EQ(back->read_piece(80).bytes, "quote\n");
    EXPECT_EQ(mode_of(work->path()), 0700u);
    EXPECT_EQ(mode_of(work->file("@TAVRIN@.TMP")), 0600u);
  }
}

TEST(WorkDirectory, AWorkFileIsTheUsersAloneMadeAnewAndNeverALinksTarget) {
  TempDir tmp;
  std::optional<WorkDirectory> work = make(tmp.prefix());
  ASSERT_TRUE(work);
  write_file(tmp.file("target"), "kept");
  // Both names are taken beforehand, one by a link and one by an older file. Each must end as a
  // new regular file with mode 0600, and the link's target must keep its text.
  fs::create_symlink(tmp.file("target"), work->file("@TAVRIN@.TMP"));
  write_file(work->file("@TAVRIN@.SIG"), "an old SIG list\r\n");
  for (const char* name : {"@TAVRIN@.TMP", "@TAVRIN@.SIG"}) {
    SCOPED_TRACE(name);
    FileFailure failure;
    std::optional<DosTextWriter> file = work->create_file(name, failure);
    ASSERT_TRUE(file) << failure.text();
    file->write("\";PROGRAM\"\n");
    ASSERT_TRUE(file->close());
    EXPECT_EQ(mode_of(work->file(name)), 0600u);
    EXPECT_FALSE(fs::is_symlink(work->file(name)));
    // The raw bytes hold CR LF where a bare LF was written; the reader below turns them back into
    // LF.
    EXPECT_EQ(read_file(work->file(name)), "\";PROGRAM\"\r\n");
    std::optional<DosTextReader> back = work->open_file(name, failure);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->read_piece(80).bytes, "\";PROGRAM\"\n");
  }
  EXPECT_EQ(read_file(tmp.file("target")), "kept");
}

// Someone moves the run's directory away and puts one of theirs under its name: the work
// files still go into the run's own, and its path no longer counts as leading there.
TEST(WorkDirectory, FilesGoIntoTheDirectoryThatWasMadeWhateverStandsUnderItsName) {
  TempDir tmp;
  std::optional<WorkDirectory> work = make(tmp.prefix());
  ASSERT_TRUE(work);
  const std::string path = work->path();
  FileFailure failure;
  ASSERT_TRUE(work->create_file("@TAVRIN@.TMP", failure)->close());
  EXPECT_TRUE(work->path_still_names("@TAVRIN@.TMP"));

  // A rename changes the name and not the directory, so work that holds on to the directory itself
  // still reaches it under "moved", while the old path now leads to the newcomer.
  fs::rename(path, tmp.file("moved"));
  fs::create_directory(path);
  fs::permissions(path, fs::perms::all);
  write_file(path + "@TAVRIN@.TMP", "theirs");
  std::optional<DosTextWriter> quote = work->create_file("@TAVRIN@.TMP", failure);
  ASSERT_TRUE(quote);
  quote->write("private\n");
  ASSERT_TRUE(quote->close());
  EXPECT_EQ(read_file(path + "@TAVRIN@.TMP"), "theirs");
  EXPECT_EQ(read_file(tmp.file("moved/@TAVRIN@.TMP")), "private\r\n");
  EXPECT_FALSE(work->path_still_names("@TAVRIN@.TMP"));

  // Removal follows the directory that was made: its work file goes from "moved", and the file
  // standing under the old path stays.
  work->remove();
  EXPECT_TRUE(fs::exists(path + "@TAVRIN@.TMP")) << "the other directory was emptied";
  EXPECT_FALSE(fs::exists(tmp.file("moved/@TAVRIN@.TMP")));
}

TEST(WorkDirectory, AWorkFileThatIsNoRegularFileIsNotRead) {
  TempDir tmp;
  std::optional<WorkDirectory> work = make(tmp.prefix());
  ASSERT_TRUE(work);
  // A plain open of a FIFO for reading waits until some writer opens it, so open_file must also
  // come back here without hanging. The second name does not exist at all and gives ENOENT.
  ASSERT_EQ(::mkfifo(work->file("@TAVRIN@.SIG").c_str(), 0600), 0);
  FileFailure failure;
  EXPECT_FALSE(work->open_file("@TAVRIN@.SIG", failure));
  EXPECT_FALSE(work->open_file("@TAVRIN@.TMP", failure));
  EXPECT_EQ(failure.error, ENOENT);
}

}  // namespace
}  // namespace tavrin
