#include "platform/file_copy.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::with_file_size_limit;
using testing::write_file;

int entries_in(const fs::path& dir) {
  int entries = 0;
  for ([[maybe_unused]] const fs::directory_entry& e : fs::directory_iterator(dir))
    ++entries;
  return entries;
}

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

// The user's own link: the file at the end of its links is replaced whole, in its own
// directory, and the links stay; on a full disk that file is as it was, nothing beside it.
TEST(WriteFileWhole, ThroughTheUsersOwnLinkTheFileItLeadsToIsReplacedWholeOrNotAtAll) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it holds
    const char* target;                                      // the file at the end
  };
  const Case cases[] = {
      {"a link beside its file", {{"save.txt", "target.txt"}}, "target.txt"},
      {"a relative link into another directory",
       {{"save.txt", "sub/target.txt"}},
       "sub/target.txt"},
      {"a link to a link",
       {{"save.txt", "sub/mid.txt"}, {"sub/mid.txt", "target.txt"}},
       "sub/target.txt"},
  };
  const std::string old_text(8192, 'o');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir.file("sub"));
    write_file(dir.file(c.target), old_text);
    for (const auto& [name, to] : c.links)
      fs::create_symlink(to, dir.file(name));
    const int before = entries_in(dir.path()) + entries_in(dir.file("sub"));
    const int status = with_file_size_limit(old_text.size() + 100, [&] {
      FileFailure failure;
      const WholeWrite result =
          write_file_whole(dir.file("save.txt"), std::string(old_text.size() + 4096, 'n'),
                           Existing::replace, failure);
      return result == WholeWrite::failed && failure.error == EFBIG &&
                     failure.path == dir.file("save.txt")
                 ? 0
                 : 1;
    });
    EXPECT_EQ(status, 0) << "the failure was not said, or named another file";
    EXPECT_EQ(read_file(dir.file(c.target)), old_text) << "the target cut or emptied";
    EXPECT_EQ(entries_in(dir.path()) + entries_in(dir.file("sub")), before)
        << "a temporary file left behind";

    FileFailure failure;
    ASSERT_EQ(write_file_whole(dir.file("save.txt"), "new\n", Existing::replace, failure),
              WholeWrite::written)
        << failure.text();
    EXPECT_EQ(read_file(dir.file(c.target)), "new\n");
    for (const auto& link : c.links)
      EXPECT_TRUE(fs::is_symlink(dir.file(link.first))) << link.first;
  }
  // A link to a file not there yet: the file is made, the user's alone.
  TempDir dir;
  fs::create_symlink("made.txt", dir.file("save.txt"));
  FileFailure failure;
  ASSERT_EQ(write_file_whole(dir.file("save.txt"), "new\n", Existing::replace, failure, 0600),
            WholeWrite::written)
      << failure.text();
  EXPECT_EQ(read_file(dir.file("made.txt")), "new\n");
  EXPECT_EQ(fs::status(dir.file("made.txt")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

// Runs body as it would run for a user who is not root: as root in a child given the
// unprivileged "nobody" (and dir with it), which root's right to write every file would
// otherwise hide; whether the checks in it held.
bool as_a_user(const TempDir& dir, const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return !::testing::Test::HasFailure();
  }
  constexpr uid_t kNobody = 65534;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir.path()))
    EXPECT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(2);
    }
    body();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What a shell's ">" refuses is refused, and a failure names the file asked for, never the
// hidden one beside it.
TEST(WriteFileWhole, RefusesWhatAShellsRedirectionRefusesAndNamesTheFileAskedFor) {
  TempDir dir;
  fs::create_directory(dir.file("a-directory"));
  fs::create_symlink("a-directory", dir.file("to-directory"));
  write_file(dir.file("read-only.txt"), "kept\n");
  fs::permissions(dir.file("read-only.txt"), fs::perms::owner_read);
  fs::create_symlink("read-only.txt", dir.file("to-read-only.txt"));
  fs::create_directory(dir.file("closed"));
  write_file(dir.file("closed/notes.txt"), "kept\n");
  fs::permissions(dir.file("closed"), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(as_a_user(dir, [&] {
    FileFailure failure;
    for (const char* name : {"a-directory", "to-directory"}) {
      EXPECT_EQ(write_file_whole(dir.file(name), "x", Existing::replace, failure),
                WholeWrite::failed);
      EXPECT_EQ(failure.error, EISDIR) << name;
      EXPECT_EQ(failure.path, dir.file(name));
    }
    for (const char* name : {"read-only.txt", "to-read-only.txt"}) {
      for (const Existing existing : {Existing::keep, Existing::replace, Existing::append}) {
        EXPECT_EQ(write_file_whole(dir.file(name), "x", existing, failure), WholeWrite::failed)
            << name;
        EXPECT_EQ(failure.error, EACCES) << name;
        EXPECT_EQ(failure.path, dir.file(name));
      }
    }
    // A directory in which the hidden file cannot be made.
    EXPECT_EQ(write_file_whole(dir.file("closed/notes.txt"), "x", Existing::replace, failure),
              WholeWrite::failed);
    EXPECT_EQ(failure.error, EACCES);
    EXPECT_EQ(failure.path, dir.file("closed/notes.txt"));
  }));
  EXPECT_EQ(read_file(dir.file("read-only.txt")), "kept\n");
  EXPECT_EQ(read_file(dir.file("closed/notes.txt")), "kept\n");
  fs::permissions(dir.file("closed"), fs::perms::owner_all);
}

TEST(WriteFileWhole, AppendsAfterTheEndAllOrNothing) {
  TempDir dir;
  const std::string path = dir.file("notes.txt");
  write_file(path, "first\n");
  FileFailure failure;
  ASSERT_EQ(write_file_whole(path, "second\n", Existing::append, failure), WholeWrite::written)
      << failure.text();
  EXPECT_EQ(read_file(path), "first\nsecond\n");
  // Through the user's link, into the file it leads to.
  fs::create_symlink("notes.txt", dir.file("link.txt"));
  ASSERT_EQ(write_file_whole(dir.file("link.txt"), "third\n", Existing::append, failure),
            WholeWrite::written);
  EXPECT_EQ(read_file(path), "first\nsecond\nthird\n");
  // Cut short: what went out is taken off again.
  const int status = with_file_size_limit(30, [&] {
    return write_file_whole(path, std::string(100, 'x'), Existing::append, failure) ==
                   WholeWrite::failed
               ? 0
               : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(path), "first\nsecond\nthird\n");
  // No file there: it is made.
  ASSERT_EQ(write_file_whole(dir.file("new.txt"), "x\n", Existing::append, failure, 0600),
            WholeWrite::written);
  EXPECT_EQ(read_file(dir.file("new.txt")), "x\n");
}

}  // namespace
}  // namespace tavrin
