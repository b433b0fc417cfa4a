/*
 * Checks copy_to_file and write_file_whole, which put whole contents under a name, by looking at
 * what the directory holds afterwards: bytes, permissions, links and the number of entries. The
 * counts reveal a temporary file left behind. What happens at a symbolic link depends on the
 * directory: where everyone may write, replacing fails and the target keeps its bytes, while
 * elsewhere the copy goes through the link. Reasons come back in the FileFailure that the caller
 * passes in.
 */
#include "platform/file_copy.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/test_support.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Copies the file at from into to as the SIG list's copy is made.
bool copy(const std::string& from, const std::string& to, FileFailure& failure) {
  // copy_to_file takes the source as an open descriptor, and this function closes it again
  // whatever the outcome. A failed open is only recorded, since ASSERT cannot be used in a
  // function that returns a value.
  const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  const bool copied = copy_to_file(fd, to, failure);
  ::close(fd);
  return copied;
}

// Holds CR LF pairs and a final Ctrl-Z, which a copy made through the text reader and writer would
// not carry over whole. The copy must have the same bytes.
const std::string kList = "\";PROGRAM\"\r\n\";GAMES\"\r\n\x1a";

TEST(CopyToFile, ReplacesTheFileWholeKeepingItsPermissions) {
  TempDir dir;
  write_file(dir.file("SIG"), kList);
  // Longer than the list, so that an overwrite without truncation would leave a visible tail.
  write_file(dir.file("BBS0000.dmy"), "an older copy, longer than the new one\r\n");
  // Mode 0600 is set beforehand so that a replacement made with wider default permissions would be
  // noticed.
  fs::permissions(dir.file("BBS0000.dmy"), fs::perms::owner_read | fs::perms::owner_write);
  FileFailure failure;
  ASSERT_TRUE(copy(dir.file("SIG"), dir.file("BBS0000.dmy"), failure)) << failure.text();
  EXPECT_EQ(read_file(dir.file("BBS0000.dmy")), kList);
  EXPECT_EQ(fs::status(dir.file("BBS0000.dmy")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  // A first copy, and nothing left beside it.
  ASSERT_TRUE(copy(dir.file("SIG"), dir.file("NEW0000.dmy"), failure));
  EXPECT_EQ(read_file(dir.file("NEW0000.dmy")), kList);
  int entries = 0;
  for ([[maybe_unused]] const fs::directory_entry& e : fs::directory_iterator(dir.path()))
    ++entries;
  // The source, the replaced copy and the first copy.
  EXPECT_EQ(entries, 3);
}

// A link planted under the copy's name where others can write (BBS0000.dmy -> ~/rc.sh) is not
// followed; the user's own link in the user's own directory is.
TEST(CopyToFile, ALinkIsFollowedOnlyWhereNoOneElseCanHavePlantedIt) {
  {
    TempDir dir;
    write_file(dir.file("SIG"), kList);
    write_file(dir.file("rc.sh"), "echo precious\n");
    fs::create_symlink(dir.file("rc.sh"), dir.file("BBS0000.dmy"));
    // Opens the directory to everyone, without the sticky bit, once its files are in place. This
    // is what turns the link from the user's own into one that someone else may have put there.
    fs::permissions(dir.path(), fs::perms::all);
    FileFailure failure;
    EXPECT_FALSE(copy(dir.file("SIG"), dir.file("BBS0000.dmy"), failure));
    EXPECT_NE(failure.reason.find("symbolic link"), std::string::npos) << failure.text();
    EXPECT_EQ(read_file(dir.file("rc.sh")), "echo precious\n");
    // The link must not be replaced by a regular file either: the refusal leaves the name as it
    // was.
    EXPECT_TRUE(fs::is_symlink(dir.file("BBS0000.dmy")));
  }
  {
    TempDir dir;
    write_file(dir.file("SIG"), kList);
    write_file(dir.file("kept.dmy"), "old\r\n");
    fs::create_symlink(dir.file("kept.dmy"), dir.file("BBS0000.dmy"));
    FileFailure failure;
    // The same link in a directory that keeps the permissions TempDir gave it. The bytes must land
    // in kept.dmy and the link must stay a link, so simply renaming a new file onto the name would
    // not do.
    ASSERT_TRUE(copy(dir.file("SIG"), dir.file("BBS0000.dmy"), failure)) << failure.text();
    EXPECT_EQ(read_file(dir.file("kept.dmy")), kList);
    EXPECT_TRUE(fs::is_symlink(dir.file("BBS0000.dmy")));
  }
}

TEST(CopyToFile, AFailureLeavesTheFileAsItWasAndSaysSo) {
  TempDir dir;
  write_file(dir.file("SIG"), kList);
  FileFailure failure;
  EXPECT_FALSE(copy(dir.file("SIG"), dir.file("missing/BBS0000.dmy"), failure));
  EXPECT_EQ(failure.error, ENOENT);
  // A directory under the copy's name cannot be replaced by it.
  fs::create_directory(dir.file("BBS0000.dmy"));
  // The file inside shows whether the directory's contents outlive the failed copy.
  write_file(dir.file("BBS0000.dmy/inside"), "x");
  EXPECT_FALSE(copy(dir.file("SIG"), dir.file("BBS0000.dmy"), failure));
  // Any errno will do here, but there must be one.
  EXPECT_NE(failure.error, 0) << failure.text();
  EXPECT_EQ(read_file(dir.file("BBS0000.dmy/inside")), "x");
  int entries = 0;
  for ([[maybe_unused]] const fs::directory_entry& e : fs::directory_iterator(dir.path()))
    ++entries;
  // The list and the directory that stands in the copy's way. The iterator does not descend, so
  // the file inside is not counted.
  EXPECT_EQ(entries, 2) << "a temporary file left behind";
}

// The bytes of a saved record, written by the same rules: whole, a planted link not followed,
// and with Existing::keep nothing that stands under the name replaced, a link included.
TEST(WriteFileWhole, KeepsWhatIsThereAndFollowsNoPlantedLink) {
  TempDir dir;
  FileFailure failure;
  EXPECT_EQ(write_file_whole(dir.file("new.txt"), "text\n", Existing::keep, failure),
            WholeWrite::written);
  EXPECT_EQ(read_file(dir.file("new.txt")), "text\n");
  // Finding the name taken under Existing::keep has a result of its own, apart from failed, and
  // the bytes on disk stay the first ones.
  EXPECT_EQ(write_file_whole(dir.file("new.txt"), "other\n", Existing::keep, failure),
            WholeWrite::existed);
  EXPECT_EQ(read_file(dir.file("new.txt")), "text\n");
  EXPECT_EQ(write_file_whole(dir.file("new.txt"), "other\n", Existing::replace, failure),
            WholeWrite::written);
  EXPECT_EQ(read_file(dir.file("new.txt")), "other\n");

  write_file(dir.file("rc.sh"), "echo precious\n");
  fs::create_symlink(dir.file("rc.sh"), dir.file("link.txt"));
  // The link itself counts as something that exists, so keep leaves it alone and its target is not
  // written.
  EXPECT_EQ(write_file_whole(dir.file("link.txt"), "x", Existing::keep, failure),
            WholeWrite::existed);
  // The directory is opened to all only now, since the replace that follows is the call that must
  // refuse the link on this ground.
  fs::permissions(dir.path(), fs::perms::all);
  EXPECT_EQ(write_file_whole(dir.file("link.txt"), "x", Existing::replace, failure),
            WholeWrite::failed);
  EXPECT_NE(failure.reason.find("symbolic link"), std::string::npos) << failure.text();
  EXPECT_EQ(read_file(dir.file("rc.sh")), "echo precious\n");

  // These paths name directories, so there is no file to write. Each must be refused with EISDIR
  // even though replacing is allowed.
  for (const std::string& path : {dir.prefix(), dir.file("."), dir.file("..")}) {
    EXPECT_EQ(write_file_whole(path, "x", Existing::replace, failure), WholeWrite::failed);
    EXPECT_EQ(failure.error, EISDIR) << path;
  }
  int entries = 0;
  for ([[maybe_unused]] const fs::directory_entry& e : fs::directory_iterator(dir.path()))
    ++entries;
  // new.txt, rc.sh and the link.
  EXPECT_EQ(entries, 3) << "a temporary file left behind";
}

}  // namespace
}  // namespace tavrin
