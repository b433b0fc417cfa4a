/*
 * Checks how paths are split, how names are compared without regard to ASCII case, how a name is
 * found on disk in another case, and how the current directory and the program's own path are
 * given. The lookup runs on a small tree in a temporary directory and must answer with the
 * spelling found there, or with nothing. Tests that need relative names move the whole process
 * into a directory through InDirectory, which moves it back at the end of the scope.
 */
#include "platform/file_names.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::TempDir;
using testing::write_file;

struct SplitCase {
  const char* path;
  // Keeps its trailing slash, and is empty for a path without one.
  const char* directory;
  const char* last;
};

TEST(PathParts, DirectoryAndLastComponent) {
  const SplitCase cases[] = {
      {"BBS0315.LOG", "", "BBS0315.LOG"},
      {"logs/BBS0315.LOG", "logs/", "BBS0315.LOG"},
      {"/var/log/a.b/c.d", "/var/log/a.b/", "c.d"},
      {"/c", "/", "c"},
      {"dir/", "dir/", ""},
      {"/", "/", ""},
      {"", "", ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(directory_part(c.path), c.directory);
    EXPECT_EQ(last_component(c.path), c.last);
    // The two parts are cut right behind the last slash and nothing is lost, so joined they give
    // the path again: "dir/" is "dir/" and an empty name.
    EXPECT_EQ(std::string(directory_part(c.path)) + std::string(last_component(c.path)), c.path);
  }
}

TEST(PathParts, AsciiCaseOnly) {
  EXPECT_TRUE(equal_ignoring_ascii_case("bbs0315.log", "BBS0315.LOG"));
  EXPECT_FALSE(equal_ignoring_ascii_case("bbs0315.log", "BBS0315.LO"));
  EXPECT_FALSE(equal_ignoring_ascii_case("a_b", "A-B"));
  // 0xE0 and 0xC0 differ by the case bit but are not letters: Shift-JIS bytes stay distinct.
  EXPECT_FALSE(equal_ignoring_ascii_case("\xE0", "\xC0"));
  // These are 0x40 and 0x60, just before A and a. They differ by the case bit alone, so a
  // comparison that merely masks that bit would take them as equal.
  EXPECT_FALSE(equal_ignoring_ascii_case("@", "`"));
}

struct LookupCase {
  const char* asked;  // relative to the test directory
  const char* found;  // relative to the test directory, or nullptr for nothing
};

TEST(FindExisting, CaseInsensitiveInTheLastComponentOnly) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "Logs");
  write_file(dir.file("BBS0315.LOG"), "");
  write_file(dir.file("news.log"), "");
  write_file(dir.file("both.id"), "");
  write_file(dir.file("BOTH.ID"), "");
  write_file(dir.file("Logs/SELV1220.LOG"), "");
  // "Both.Id" matches neither file exactly, and of the two candidates BOTH.ID comes first because
  // B is 0x42 and b is 0x62. A doubled slash comes back as one, while ".." stays in the path as
  // written.
  const LookupCase cases[] = {
      {"BBS0315.LOG", "BBS0315.LOG"},
      {"bbs0315.log", "BBS0315.LOG"},
      {"Bbs0315.Log", "BBS0315.LOG"},
      {"NEWS.LOG", "news.log"},
      // The exact name is taken first, else the first of the candidates in byte order.
      {"both.id", "both.id"},
      {"BOTH.ID", "BOTH.ID"},
      {"Both.Id", "BOTH.ID"},
      {"Logs/selv1220.log", "Logs/SELV1220.LOG"},
      // Every component of the path, not only the last.
      {"logs/SELV1220.LOG", "Logs/SELV1220.LOG"},
      {"LOGS/selv1220.log", "Logs/SELV1220.LOG"},
      {"logs//selv1220.log", "Logs/SELV1220.LOG"},
      {"logs/../bbs0315.log", "Logs/../BBS0315.LOG"},
      {"BBS0316.LOG", nullptr},
      {"BBS0315.LO", nullptr},
      {"missing/BBS0315.LOG", nullptr},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.asked);
    std::optional<std::string> found = find_existing(dir.file(c.asked));
    if (c.found == nullptr) {
      // The message is built only when the expectation fails, which is when there is a value to
      // print.
      EXPECT_FALSE(found.has_value()) << *found;
    } else {
      EXPECT_EQ(found, dir.file(c.found));
    }
  }
  EXPECT_FALSE(find_existing("").has_value());
}

// The log is named relative to the directory the program was started in.
class InDirectory {
 public:
  // The old directory is stored before the change is made, so the destructor knows where to
  // return.
  explicit InDirectory(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

TEST(FindExisting, ANameWithoutDirectoryLooksInTheCurrentOne) {
  TempDir dir;
  write_file(dir.file("BBS0315.LOG"), "");
  // Declared after the TempDir and so destroyed before it: the process has left the directory by
  // the time that is removed.
  InDirectory here(dir.path());
  // The result has no directory put in front, not even "./".
  EXPECT_EQ(find_existing("bbs0315.log"), "BBS0315.LOG");
  EXPECT_EQ(find_existing("BBS0315.LOG"), "BBS0315.LOG");
  EXPECT_FALSE(find_existing("bbs0316.log").has_value());
}

TEST(CurrentDirectory, EndsWithOneSlash) {
  TempDir dir;
  InDirectory here(dir.path());
  // The expected path is made canonical because the temporary directory may be reached through a
  // symbolic link, which the system's current directory does not show.
  EXPECT_EQ(current_directory_prefix(), std::filesystem::canonical(dir.path()).string() + "/");
  // The root already ends in a slash and must not get a second one. The guards unwind in reverse
  // order, from here to the temporary directory and then to where the test began.
  InDirectory root("/");
  EXPECT_EQ(current_directory_prefix(), "/");
}

TEST(ExecutablePath, IsTheRealPathOfThisProgram) {
  std::string path = executable_path("platform_tests");
  EXPECT_EQ(path.front(), '/');
  // Holds only as long as the test program is built under this name.
  EXPECT_EQ(last_component(path), "platform_tests");
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tavrin
