/*
 * Checks appending to a request file that other programs also write, using real files in temporary
 * directories. A test opens a RequestLock for the path, takes it, and hands it to
 * append_to_request_file, which returns the number of the line the text begins on; that number has
 * to agree with count_lines. Tables of cases cover where the text lands, what others do to the
 * file while the lock is held, how an append is taken back, and what is left when a write fails.
 * Later tests cover the lock by itself, planted links, and several processes appending at once.
 */
#include "platform/append_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::file_exists;
using testing::read_file;
using testing::TempDir;
using testing::with_file_size_limit;
using testing::write_file;

struct CountCase {
  const char* name;
  // An empty optional and an empty string are different cases: the first leaves the path without a
  // file, the second makes a file of zero bytes.
  std::optional<std::string> raw;  // nothing: no file
  std::int64_t count;
};

// Appends under a lock taken at once, as one run alone does; the line the text begins on.
std::optional<std::int64_t> append(const std::string& path, std::string_view text,
                                   FileFailure* failure_out = nullptr) {
  FileFailure failure;
  std::optional<RequestLock> lock = RequestLock::open(path, failure);
  // try_take rather than take: nobody else should hold the lock here, so anything but yes is a
  // failure and must not turn into a wait.
  if (!lock || lock->try_take(failure) != RequestLock::Taken::yes) return std::nullopt;
  std::optional<std::int64_t> line = append_to_request_file(*lock, text, failure);
  // Copied out only once the lock was taken, so a test that reads failure_out sees what
  // append_to_request_file reported. A failed open or try_take leaves the caller's object as it
  // was.
  if (failure_out != nullptr) *failure_out = failure;
  return line;
}

// The count is of reads of at most 80 bytes, CR LF being one byte, that finish before the end of
// the text. So 79 bytes and a newline fill one read and give 1; 80 bytes and a newline need a
// second read for the newline alone and give 2; 80 bytes without a newline give 1, since the read
// after them delivers nothing. "ab\r\ncd" gives 1 because the read of cd runs into the end.
TEST(CountLines, EightyByteReadsBeforeTheEnd) {
  const std::string x79(79, 'x');
  const std::string x80(80, 'x');
  // The literal with text after its Ctrl-Z is split in two because a hex escape takes in every hex
  // digit that follows it: \x1Acd would be one escape.
  const CountCase cases[] = {
      {"missing file", std::nullopt, 0},
      {"empty file", "", 0},
      {"two lines", "ab\r\ncd\r\n", 2},
      {"without the last newline", "ab\r\ncd", 1},
      {"79 bytes and a newline", x79 + "\r\n", 1},
      {"80 bytes and a newline", x80 + "\r\n", 2},
      {"80 bytes without newline", x80, 1},
      {"79 bytes and a CR at the end", x79 + "\r", 1},
      {"79 bytes, CR, x and LF", x79 + "\rx\n", 2},
      {"79 bytes, two CRs and LF", x79 + "\r\r\n", 2},
      {"160 bytes and a newline", x80 + x80 + "\r\n", 3},
      {"100 bytes without newline", x80 + "x123456789012345678", 1},
      {"an empty line", "\r\n", 1},
      {"a lone CR is a byte", "a\rb\r\n", 1},
      {"a Ctrl-Z ends the count",
       "ab\r\n\x1A"
       "cd\r\nef\r\n",
       1},
      {"a Ctrl-Z at the end", "ab\r\ncd\r\n\x1A", 2},
      {"LF alone is a newline", "a\nb\n", 2},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.raw) write_file(dir.file("BBS.UP"), *c.raw);
    EXPECT_EQ(count_lines(dir.file("BBS.UP")), c.count);
    // A missing file has no bytes to feed to a LineCounter, so its case ends here.
    if (!c.raw) continue;
    // Fed whole and a byte at a time, the counter of the append gives the same.
    LineCounter whole;
    whole.feed(*c.raw);
    EXPECT_EQ(whole.count(), c.count);
    // Feeding single bytes splits each CR LF between two calls, so the counter has to remember a
    // CR, and how full the current read is, from one feed to the next.
    LineCounter bytewise;
    for (char b : *c.raw)
      bytewise.feed(std::string_view(&b, 1));
    EXPECT_EQ(bytewise.count(), c.count);
    // The text appended begins on the line after.
    EXPECT_EQ(append(dir.file("BBS.UP"), "X\n"), c.count + 1);
  }
}

TEST(CountLines, FindsTheFileIgnoringCaseAndCountsNoDevice) {
  TempDir dir;
  write_file(dir.file("bbs.up"), "a\r\nb\r\n");
  EXPECT_EQ(count_lines(dir.file("BBS.UP")), 2);
  // /dev/zero never ends, so a count that read it would hang here.
  EXPECT_EQ(count_lines("/dev/zero"), 0);
  EXPECT_EQ(count_lines(dir.prefix()), 0);
}

// before and after are the raw bytes of the file; text has plain LF newlines, as callers pass
// them.
struct AppendCase {
  const char* name;
  std::optional<std::string> before;
  std::string text;
  std::string after;
};

// A Ctrl-Z that is the very last byte gives way to the text, which would otherwise lie behind the
// mark that ends the file for its readers. Of two at the end just the last goes: "a\r\n\x1A\x1A"
// becomes "a\r\n\x1AX\r\n". Every LF is written as CR LF even when a CR already stands before it,
// so "\r\n" in the text comes out as "\r\r\n".
TEST(AppendToRequestFile, WhereTheTextGoes) {
  const AppendCase cases[] = {
      {"missing file: created", std::nullopt, "X\nY\n", "X\r\nY\r\n"},
      {"empty file", "", "X\n", "X\r\n"},
      {"after CR LF", "a\r\n", "X\n", "a\r\nX\r\n"},
      {"joined to a last line without newline", "a\r\nb", "X\n", "a\r\nbX\r\n"},
      {"a Ctrl-Z at the end is replaced", "a\r\n\x1A", "X\n", "a\r\nX\r\n"},
      {"a Ctrl-Z alone", "\x1A", "X\n", "X\r\n"},
      {"only the last of two Ctrl-Z", "a\r\n\x1A\x1A", "X\n", "a\r\n\x1AX\r\n"},
      {"a Ctrl-Z before the last byte stays", "a\x1A\r\n", "X\n", "a\x1A\r\nX\r\n"},
      {"nothing written keeps the Ctrl-Z", "a\x1A", "", "a\x1A"},
      {"bytes kept, newline as CR LF", "", "\x81\x40\t\r\n", "\x81\x40\t\r\r\n"},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("BBS.EX");
    if (c.before) write_file(path, *c.before);
    // Appending no text is a success too: the empty case must still return a line number.
    EXPECT_TRUE(append(path, c.text));
    EXPECT_EQ(read_file(path), c.after);
  }
}

// An append taken back again: only while the file still ends with its bytes as written, the
// Ctrl-Z it went onto put back, a file it made removed.
TEST(TakeBackAppended, OnlyWhileTheFileEndsWithTheBytes) {
  struct Case {
    const char* name;
    std::optional<std::string> before;
    // Runs between the append and the attempt to take it back; empty when nobody touches the file.
    std::function<void(const std::string&)> meanwhile;
    TakenBack taken;
    std::string after;  // "(none)": no file
  };
  // The returned lambda stores only a view, so the text passed must outlive the table, as a string
  // literal does.
  const auto add = [](std::string_view more) {
    return
        [more](const std::string& path) { write_file(path, read_file(path) + std::string(more)); };
  };
  // The text goes out as 15 bytes, so "a\r\n" grows to 18. "typed into it" overwrites the byte at
  // 18 - 3 = 15, the LF after W, which keeps the length and changes the content. The rename case
  // does the reverse: another file, the same bytes. Together they show that the bytes decide, not
  // the size or the inode.
  const Case cases[] = {
      {"as it was", "a\r\n", {}, TakenBack::yes, "a\r\n"},
      {"over a Ctrl-Z", "a\r\n\x1A", {}, TakenBack::yes, "a\r\n\x1A"},
      {"a file it made", std::nullopt, {}, TakenBack::yes, "(none)"},
      {"saved whole by rename, the same bytes", "a\r\n",
       [](const std::string& path) {
         write_file(path + ".new", read_file(path));
         std::filesystem::rename(path + ".new", path);
       },
       TakenBack::yes, "a\r\n"},
      {"typed after it", "a\r\n", add("typed\r\n"), TakenBack::changed, ""},
      {"typed into it", "a\r\n",
       [](const std::string& path) {
         std::string bytes = read_file(path);
         bytes[bytes.size() - 3] = 'x';
         write_file(path, bytes);
       },
       TakenBack::changed, ""},
      {"cut shorter", "a\r\n", [](const std::string& path) { write_file(path, "a\r\n"); },
       TakenBack::changed, ""},
      {"removed", "a\r\n", [](const std::string& path) { std::filesystem::remove(path); },
       TakenBack::changed, "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("BBS.UP");
    if (c.before) write_file(path, *c.before);
    FileFailure failure;
    std::optional<RequestLock> lock = RequestLock::open(path, failure);
    ASSERT_TRUE(lock && lock->take(failure));
    AppendedBytes appended;
    ASSERT_TRUE(append_to_request_file(*lock, ";PROGRAM\nW\n\n", failure, &appended));
    // Asked before anyone interferes, so that a different answer further down can only come from
    // meanwhile.
    EXPECT_TRUE(appended_bytes_last(*lock, appended));
    if (c.meanwhile) c.meanwhile(path);
    // Read after the interference and before the take-back. A refused take-back must leave the
    // file exactly as the other program left it, so it is compared with this copy.
    const std::string now = std::filesystem::exists(path) ? read_file(path) : "(none)";
    EXPECT_EQ(appended_bytes_last(*lock, appended), c.taken == TakenBack::yes);
    EXPECT_EQ(take_back_appended(*lock, appended, failure), c.taken);
    const std::string after = std::filesystem::exists(path) ? read_file(path) : "(none)";
    EXPECT_EQ(after, c.taken == TakenBack::yes ? c.after : now);
  }
}

// The lines a request file holds, read as the terminal program reads them.
TEST(RequestFileHoldsLine, AWholeLineBeforeTheFirstCtrlZ) {
  const std::string line = "DL\tPROGRAM   123,Hello.lzh";
  // Long enough that the end of the line arrives in a later read than its start; a search that
  // forgot the start would take the tail for a whole line.
  const std::string longer(70000, 'x');
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {std::nullopt, false},
      {"", false},
      {line + "\r\n", true},
      {"BM\tX Y\r\n" + line + "\r\n\x1A", true},
      {line, true},                          // the last line, without newline
      {line + "\n", true},                   // LF alone
      {line + "X\r\n", false},               // a longer line that begins with it
      {"X" + line + "\r\n", false},          // one that ends with it
      {"a\r\n\x1A" + line + "\r\n", false},  // after the Ctrl-Z that ends the text
      {longer + line + "\r\n", false},       // the end of a line longer than a read
      {longer + "\r\n" + line + "\r\n", true},
  };
  for (const auto& [bytes, holds] : cases) {
    SCOPED_TRACE(bytes ? bytes->substr(0, 40) : "no file");
    TempDir dir;
    const std::string path = dir.file("BBS.EX");
    if (bytes) write_file(path, *bytes);
    FileFailure failure;
    // The lock is opened but not taken: looking for a line works without holding it.
    std::optional<RequestLock> lock = RequestLock::open(path, failure);
    ASSERT_TRUE(lock);
    EXPECT_EQ(request_file_holds_line(*lock, line), holds);
  }
}

// What programs that take no lock do to the file between the lock and the write: the text
// goes at the end as the write finds it, and its line is counted from the bytes there.
TEST(AppendToRequestFile, GoesAtTheRealEndAfterWhatOthersDidMeanwhile) {
  struct Case {
    const char* name;
    std::string before;
    std::function<void(const std::string&)> meanwhile;
    std::string after;
    std::int64_t line;
  };
  // The bytes are copied into the returned lambda, which runs after this call has ended. ASSERT_
  // macros return from the function they stand in, which works here because the inner lambda
  // returns nothing; the test itself goes on.
  auto append_outside = [](std::string bytes) {
    return [bytes](const std::string& path) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      ::close(fd);
    };
  };
  const Case cases[] = {
      {"lines appended", "a\r\n", append_outside("b\r\nc\r\n"), "a\r\nb\r\nc\r\nX\r\n", 4},
      {"a Ctrl-Z appended", "a\r\n", append_outside("\x1A"), "a\r\nX\r\n", 2},
      {"cut to nothing", "a\r\nb\r\n", [](const std::string& p) { fs::resize_file(p, 0); }, "X\r\n",
       1},
      {"cut and written again", "a\r\nb\r\nc\r\n",
       [&](const std::string& p) {
         fs::resize_file(p, 0);
         append_outside("z\r\n")(p);
       },
       "z\r\nX\r\n", 2},
      {"removed", "a\r\n", [](const std::string& p) { fs::remove(p); }, "X\r\n", 1},
      {"replaced by rename", "a\r\n",
       [](const std::string& p) {
         write_file(p + ".new", "n\r\nm\r\n");
         fs::rename(p + ".new", p);
       },
       "n\r\nm\r\nX\r\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("BBS.UP");
    write_file(path, c.before);
    FileFailure failure;
    std::optional<RequestLock> lock = RequestLock::open(path, failure);
    ASSERT_TRUE(lock);
    ASSERT_EQ(lock->try_take(failure), RequestLock::Taken::yes);
    // The lock is already held when the file changes. It binds only programs that take it, so
    // holding it promises nothing about the content, nor that the same file is still there.
    c.meanwhile(path);
    EXPECT_EQ(append_to_request_file(*lock, "X\n", failure), c.line) << failure.text();
    EXPECT_EQ(read_file(path), c.after);
  }
}

TEST(AppendToRequestFile, AppendsToTheFileThatExistsUnderAnotherCase) {
  TempDir dir;
  write_file(dir.file("bbs.up"), "a\r\n");
  FileFailure failure;
  std::optional<RequestLock> lock = RequestLock::open(dir.file("BBS.UP"), failure);
  ASSERT_TRUE(lock);
  // The name is settled when the lock is opened, and the lock file is named after the file that
  // was found, here bbs.up, not after the spelling asked for.
  EXPECT_EQ(lock->file_path(), dir.file("bbs.up"));
  ASSERT_TRUE(lock->take(failure));
  EXPECT_EQ(append_to_request_file(*lock, "b\n", failure), 2);
  EXPECT_EQ(read_file(dir.file("bbs.up")), "a\r\nb\r\n");
  EXPECT_FALSE(fs::exists(dir.path() / "BBS.UP")) << "a second file beside it";
  EXPECT_TRUE(fs::exists(dir.path() / ".bbs.up.lock"));
}

TEST(AppendToRequestFile, NothingWhenTheFileCannotBeOpened) {
  TempDir dir;
  FileFailure failure;
  // The lock file goes beside the request file, so a missing directory already fails the open.
  EXPECT_FALSE(RequestLock::open(dir.file("no-such-dir/BBS.UP"), failure));
  EXPECT_EQ(failure.error, ENOENT);
  fs::create_directory(dir.file("BBS.UP"));
  // A directory under the request file's name does not stop the lock beside it; it is the append
  // that fails.
  EXPECT_FALSE(append(dir.file("BBS.UP"), "X\n", &failure));
  EXPECT_EQ(failure.error, EISDIR) << failure.text();
}

TEST(AppendToRequestFile, AWriteThatFailsReportsIt) {
  TempDir dir;
  const std::string link = dir.file("BBS.EX");
  // /dev/full can be opened but fails writes with ENOSPC, which gives a full disk without filling
  // one.
  fs::create_symlink("/dev/full", link);
  FileFailure failure;
  EXPECT_FALSE(append(link, "DL\tPROGRAM   123,GAME.LZH\n", &failure));
  EXPECT_EQ(failure.error, ENOSPC);
  // Cleaning up after the failed write must neither remove the link nor put a file in its place.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "/dev/full");
}

// Runs body in a child process whose files may grow to limit bytes at most; its exit status.
TEST(AppendToRequestFile, AWriteCutShortLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    std::optional<std::string> before;
  };
  // Where the text goes over a Ctrl-Z, cutting the file back to its old size is not enough: the
  // overwritten byte has to be put back as well.
  const Case cases[] = {
      {"after a Ctrl-Z", "a\r\nb\r\n\x1A"},
      {"after CR LF", "a\r\nb\r\n"},
      {"after a line without newline", "a\r\nb"},
      {"a file the append would create", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("BBS.UP");
    if (c.before) write_file(path, *c.before);
    // Room for a few more bytes: the write goes partly out, then fails. The lock file is
    // made first, before the limit.
    FileFailure failure;
    ASSERT_TRUE(RequestLock::open(path, failure));
    const std::size_t size = c.before ? c.before->size() : 0;
    // The text needs 202 bytes and the limit leaves room for 5 past the old size. The body gives 0
    // when append reported the failure and 1 when it claimed success.
    const int status = with_file_size_limit(
        size + 5, [&] { return append(path, std::string(200, 'x') + "\n") ? 1 : 0; });
    EXPECT_EQ(status, 0) << "the failure was not reported";
    if (c.before) {
      EXPECT_EQ(read_file(path), *c.before);
    } else {
      EXPECT_FALSE(fs::exists(path)) << "a file the run made and could not fill stays";
    }
  }
}

// Both objects live in one process, so the lock has to belong to the open file and not to the
// process: a traditional fcntl record lock would be granted to both.
TEST(RequestLock, ALockFileBesideTheFileThatASecondRunFindsBusy) {
  TempDir dir;
  const std::string path = dir.file("BBS.UP");
  FileFailure failure;
  std::optional<RequestLock> first = RequestLock::open(path, failure);
  std::optional<RequestLock> second = RequestLock::open(path, failure);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(fs::is_regular_file(dir.file(".BBS.UP.lock")));
  EXPECT_FALSE(fs::exists(path)) << "the lock alone makes no request file";
  EXPECT_EQ(first->try_take(failure), RequestLock::Taken::yes);
  EXPECT_EQ(second->try_take(failure), RequestLock::Taken::busy);
  // An editor's save by rename leaves the lock where it was.
  write_file(path + "~", "saved\r\n");
  fs::rename(path + "~", path);
  EXPECT_EQ(second->try_take(failure), RequestLock::Taken::busy);
  first->release();
  EXPECT_EQ(second->try_take(failure), RequestLock::Taken::yes);
  // Destroying first must not disturb the lock that second now holds; with per-process record
  // locks, closing any descriptor of the file would drop it.
  first.reset();
  EXPECT_TRUE(second->held());
}

// Planted in the request file's directory under the lock file's name: never followed, never
// waited on.
TEST(RequestLock, APlantedLinkOrFifoIsRefused) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> plant;
  };
  // Opening a FIFO can block until its other end is opened, so code that waited on it would hang
  // this test.
  const Case cases[] = {
      {"a link to a file of the user's",
       [](const TempDir& d) { fs::create_symlink(d.file("precious"), d.file(".BBS.UP.lock")); }},
      {"a FIFO",
       [](const TempDir& d) { ASSERT_EQ(::mkfifo(d.file(".BBS.UP.lock").c_str(), 0666), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("precious"), "kept");
    fs::permissions(dir.path(), fs::perms::all);  // a directory others can write
    c.plant(dir);
    FileFailure failure;
    EXPECT_FALSE(RequestLock::open(dir.file("BBS.UP"), failure));
    EXPECT_NE(failure.text().find(".BBS.UP.lock"), std::string::npos) << failure.text();
    EXPECT_EQ(read_file(dir.file("precious")), "kept");
  }
}

// A link under the request file's name: followed only where the user alone can have made it.
TEST(AppendToRequestFile, ALinkIsFollowedOnlyInTheUsersOwnDirectory) {
  {
    TempDir dir;
    write_file(dir.file("target"), "a\r\n");
    fs::create_symlink(dir.file("target"), dir.file("BBS.UP"));
    EXPECT_EQ(append(dir.file("BBS.UP"), "X\n"), 2);
    EXPECT_EQ(read_file(dir.file("target")), "a\r\nX\r\n");
  }
  {
    TempDir dir;
    write_file(dir.file("target"), "a\r\n");
    fs::create_symlink(dir.file("target"), dir.file("BBS.UP"));
    // The link is the same as in the block above; the directory's permissions alone turn the
    // append into a refusal.
    fs::permissions(dir.path(), fs::perms::all);
    FileFailure failure;
    EXPECT_FALSE(append(dir.file("BBS.UP"), "X\n", &failure));
    EXPECT_NE(failure.reason.find("symbolic link"), std::string::npos) << failure.text();
    EXPECT_EQ(read_file(dir.file("target")), "a\r\n");
  }
  if (::geteuid() == 0) {
    // As root: a link that another user made in the user's directory.
    TempDir dir;
    write_file(dir.file("target"), "a\r\n");
    fs::create_symlink(dir.file("target"), dir.file("BBS.UP"));
    // Giving a file to another user takes root, hence the condition. lchown changes the owner of
    // the link itself, where chown would follow it to the target.
    ASSERT_EQ(::lchown(dir.file("BBS.UP").c_str(), 65534, 65534), 0);
    FileFailure failure;
    EXPECT_FALSE(append(dir.file("BBS.UP"), "X\n", &failure));
    EXPECT_NE(failure.reason.find("another user"), std::string::npos) << failure.text();
    EXPECT_EQ(read_file(dir.file("target")), "a\r\n");
  }
}

TEST(AppendToRequestFile, RunsAppendingAtOnceNeverInterleave) {
  TempDir dir;
  const std::string path = dir.file("BBS.EX");
  constexpr int kProcesses = 8;
  constexpr int kLines = 40;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = ::fork();
    if (pid == 0) {
      for (int i = 0; i < kLines; ++i) {
        FileFailure failure;
        // Opened anew in each round and destroyed at its end, so the children keep competing for
        // the lock.
        std::optional<RequestLock> lock = RequestLock::open(path, failure);
        // _exit leaves without unwinding, so the destructors and exit handlers that fork copied,
        // TempDir's among them, run in the parent alone.
        if (!lock || !lock->take(failure)) ::_exit(1);
        // Each line names the line it is told it starts on, and the next line after it.
        std::string line = "from " + std::to_string(p) + " ";
        // 70 bytes and a newline stay within one 80-byte read, so each line counts once and line
        // numbers match the lines in the file.
        line.resize(70, '.');
        std::optional<std::int64_t> number = append_to_request_file(*lock, line + "\n", failure);
        if (!number) ::_exit(1);
        const std::string note = "that was line " + std::to_string(*number) + "\n";
        // Written under the same hold of the lock, so no other child can get between a line and
        // its note.
        if (!append_to_request_file(*lock, note, failure)) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const std::string text = read_file(path);
  std::size_t at = 0;
  int number = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    ++number;
    const std::string line = text.substr(at, end - at);
    at = end + 2;
    EXPECT_EQ(line.size(), 70u) << line;
    end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    ++number;
    EXPECT_EQ(text.substr(at, end - at), "that was line " + std::to_string(number - 1));
    at = end + 2;
  }
  // 8 processes with 40 rounds of two lines make 640; fewer would mean that one append overwrote
  // another.
  EXPECT_EQ(number, 2 * kProcesses * kLines);
  EXPECT_EQ(count_lines(path), 2 * kProcesses * kLines);
}

}  // namespace
}  // namespace tavrin
