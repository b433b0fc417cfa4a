// The state file of the read marks when someone else has it: its lock held by another program
// (a shared lock is enough), a state directory that is not a directory or that others may
// change, and the placeholder of a log without records, which is no record to mark.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/browse_checks.hpp"
#include "harness/log_builder.hpp"
#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"
#include "support/test_support.hpp"

namespace tavrin::e2e {
namespace {

namespace fs = std::filesystem;
using Key = Emulator::Key;

constexpr std::string_view kWaitingNotice = " Read marks locked, saved once free: .LOCK.marks.lock";
constexpr std::string_view kKeptMessage = "are kept here and merged by the next run";

std::string lock_log() {
  return LogBuilder()
      .sig("PROGRAM")
      .record(kNarrowHeader, 101, "95/04/01", "10:00:00", "AAA0001", "First", {"first text"})
      .record(kNarrowHeader, 102, "95/04/01", "11:00:00", "BBB0002", "Second", {"second text"})
      .bytes();
}

// The viewer on the first record, whatever the key-help line shows; the title list likewise.
bool shows_first_text(const Emulator& s) {
  return s.row_text(2).starts_with("first text");
}
bool shows_list(const Emulator& s) {
  return s.row_text(2).starts_with("PROGRAM");
}

std::string mark_line(int record) {
  return record == 0 ? "PROGRAM\t  101\t95/04/01\t10:00:00\tAAA0001\n"
                     : "PROGRAM\t  102\t95/04/01\t11:00:00\tBBB0002\n";
}

// A lock on the lock file of the state file, as another program takes it, until released.
class HeldLock {
 public:
  HeldLock(const std::string& path, int how) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    held_ = fd_ >= 0 && ::flock(fd_, how) == 0;
  }
  ~HeldLock() { release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool held() const { return held_; }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    held_ = false;
  }

 private:
  int fd_ = -1;
  bool held_ = false;
};

class MarksLock : public ::testing::Test {
 protected:
  MarksLock() {
    dir_.write("LOCK.LOG", lock_log());
    fs::create_directories(directory());
    fs::permissions(directory(), fs::perms::owner_all);
  }
  std::string directory() const { return dir_.state_directory() + "/tavrin"; }
  std::string lock_file() const { return directory() + "/.LOCK.marks.lock"; }
  std::string marks() const {
    const std::string path = dir_.marks_file("LOCK");
    return fs::exists(path) ? testing::read_file(path) : std::string("(none)");
  }
  std::vector<std::string> waiting_files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory())) {
      if (entry.path().filename().string().ends_with(".waiting")) {
        names.push_back(entry.path().string());
      }
    }
    return names;
  }
  std::unique_ptr<TerminalSession> start() {
    auto session = std::make_unique<TerminalSession>(options_for(dir_, {"LOCK.LOG"}));
    EXPECT_TRUE(session->pump_until(shows_title_list)) << shown(session->screen());
    return session;
  }
  // The first record opened, which marks it read.
  static void open_first(TerminalSession& session) {
    session.press(Key::Enter);
    ASSERT_TRUE(session.pump_until(shows_first_text)) << shown(session.screen());
  }

  RunDirectory dir_;
};

// The screen goes on while another program holds the lock, exclusive or shared: the key-help
// line says the marks wait, keys act, and the marks are written as soon as the lock is free,
// with no key pressed.
TEST_F(MarksLock, ALockHeldElsewhereNeverStopsTheScreen) {
  for (const int how : {LOCK_EX, LOCK_SH}) {
    fs::remove(dir_.marks_file("LOCK"));
    HeldLock lock(lock_file(), how);
    ASSERT_TRUE(lock.held());
    auto session = start();
    const Emulator& s = session->screen();
    open_first(*session);
    EXPECT_TRUE(text_at(s, 24, 0, std::string(kWaitingNotice))) << shown(s);
    session->press(Key::Escape);
    ASSERT_TRUE(shows_list(s)) << "keys act\n" << shown(s);
    session->press(Key::Down);
    session->type(U'X');
    EXPECT_TRUE(text_at(s, 24, 0, std::string(kWaitingNotice))) << shown(s);
    EXPECT_EQ(marks(), "(none)");
    lock.release();
    EXPECT_TRUE(session->pump_until(
        [&](const Emulator& e) {
          return text_at(e, 24, 0, texts::kKeyHelp) && marks() != "(none)";
        },
        milliseconds(5000)))
        << shown(s);
    EXPECT_NE(marks().find(mark_line(0)), std::string::npos) << marks();
    EXPECT_NE(marks().find(mark_line(1)), std::string::npos) << marks();
    session->press(Key::Escape);
    const ExitStatus status = session->wait_exit();
    EXPECT_TRUE(status.exited && status.code == 0);
    EXPECT_EQ(session->output().find(kKeptMessage), std::string::npos);
  }
}

// Held to the end, the lock is given up on after a short wait: the run ends as usual, says
// where its marks are kept, and the next run shows them and merges them into the state file.
TEST_F(MarksLock, ALockHeldToTheEndKeepsTheMarksForTheNextRun) {
  HeldLock lock(lock_file(), LOCK_SH);
  ASSERT_TRUE(lock.held());
  {
    auto session = start();
    open_first(*session);
    session->press(Key::Escape);
    session->press(Key::Escape);
    const ExitStatus status = session->wait_exit(milliseconds(10000));
    EXPECT_TRUE(status.exited && status.code == 0);
    EXPECT_NE(session->output().find(kKeptMessage), std::string::npos) << shown(session->screen());
  }
  EXPECT_EQ(marks(), "(none)");
  ASSERT_EQ(waiting_files().size(), 1u);
  lock.release();
  auto next = start();
  const Emulator& s = next->screen();
  EXPECT_EQ(s.row_text(1)[10], '+') << "read in the run before\n" << shown(s);
  next->press(Key::Down);
  next->type(U'X');
  EXPECT_NE(marks().find("\n" + mark_line(0) + mark_line(1)), std::string::npos) << marks();
  EXPECT_TRUE(waiting_files().empty());
  next->press(Key::Escape);
  EXPECT_TRUE(next->wait_exit().code == 0);
}

// A stop signal ends the run at once while its marks wait for the lock; they are kept for
// the next run all the same.
TEST_F(MarksLock, AStopSignalEndsTheRunWhileTheMarksWait) {
  HeldLock lock(lock_file(), LOCK_EX);
  ASSERT_TRUE(lock.held());
  auto session = start();
  open_first(*session);
  session->process().send_signal(SIGTERM);
  const ExitStatus status = session->wait_exit(milliseconds(3000));
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 128 + SIGTERM);
  EXPECT_EQ(waiting_files().size(), 1u);
}

// A state directory that cannot serve is named on the key-help line, whole or by its last
// components, with why, and so is a state file too large to be ours; the marks are kept for
// the run and nothing is written there.
TEST_F(MarksLock, AStateDirectoryThatCannotServeIsNamedOnce) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string notice_start;
    std::string notice_end;
  };
  const Case cases[] = {
      {"a file where the directory goes",
       [](const std::string& path) {
         fs::remove_all(path);
         testing::write_file(path, "not a directory\n");
       },
       " Read marks unreadable, left alone: ", "/state/tavrin: Not a directory"},
      {"a state file over 64 MiB",
       [this](const std::string& path) {
         fs::remove_all(path);
         fs::create_directories(path);
         fs::permissions(path, fs::perms::owner_all);
         testing::write_file(dir_.marks_file("LOCK"), "# tavrin read marks\n");
         fs::resize_file(dir_.marks_file("LOCK"), 64 * 1024 * 1024 + 1);
       },
       " Read marks too large, not read: LOCK.marks: larger than 64 MiB", ""},
      {"a directory everyone may write",
       [](const std::string& path) {
         fs::remove_all(path);
         fs::create_directories(path);
         fs::permissions(path, fs::perms::all);
       },
       " Read marks' place unsafe, kept for this run: ", "/state/tavrin"},
  };
  for (const Case& c : cases) {
    c.make(directory());
    auto session = std::make_unique<TerminalSession>(options_for(dir_, {"LOCK.LOG"}));
    const Emulator& s = session->screen();
    ASSERT_TRUE(session->pump_until(shows_list)) << shown(s);
    const std::string help = s.row_text(24);
    EXPECT_TRUE(help.starts_with(c.notice_start)) << c.what << "\n" << help;
    std::string trimmed = help.substr(0, help.find_last_not_of(' ') + 1);
    EXPECT_TRUE(trimmed.ends_with(c.notice_end)) << c.what << "\n" << help;
    open_first(*session);
    session->press(Key::Escape);
    EXPECT_EQ(s.row_text(1)[10], '+') << c.what << ": kept for the run\n" << shown(s);
    EXPECT_TRUE(text_at(s, 24, 0, texts::kKeyHelp)) << c.what << ": told once\n" << shown(s);
    session->press(Key::Escape);
    EXPECT_TRUE(session->wait_exit().exited);
    if (fs::exists(dir_.marks_file("LOCK"))) {
      EXPECT_EQ(fs::file_size(dir_.marks_file("LOCK")), 64 * 1024 * 1024 + 1) << c.what;
    }
    EXPECT_TRUE(fs::exists(dir_.marks_file("LOCK")) == (c.notice_end.empty())) << c.what;
  }
}

// The placeholder that stands in the list of a log of SIG header lines alone is no record:
// X and C leave the state file unwritten.
TEST_F(MarksLock, ThePlaceholderIsNeverMarkedRead) {
  dir_.write("EMPTY.LOG", LogBuilder().sig("PROGRAM").sig("GAMES").bytes());
  auto session = std::make_unique<TerminalSession>(options_for(dir_, {"EMPTY.LOG"}));
  const Emulator& s = session->screen();
  ASSERT_TRUE(session->pump_until(shows_title_list)) << shown(s);
  const std::string row = s.row_text(1);
  session->type(U'X');
  session->type(U'C');
  session->type(U'y');
  EXPECT_EQ(s.row_text(1), row) << shown(s);
  session->press(Key::Escape);
  EXPECT_TRUE(session->wait_exit().exited);
  EXPECT_FALSE(fs::exists(dir_.marks_file("EMPTY")));
}

}  // namespace
}  // namespace tavrin::e2e
