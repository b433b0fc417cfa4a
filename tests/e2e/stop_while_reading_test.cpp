// A stop signal ends the run in every phase of reading, not only while a key is awaited: the
// configuration, a FIFO whose writer stays open, and the log and the ID file, each far too
// large to be read before the signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "harness/hostile_checks.hpp"
#include "harness/program_texts.hpp"
#include "harness/run_directory.hpp"
#include "harness/screen_checks.hpp"
#include "harness/terminal_session.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {
namespace {

using namespace std::chrono_literals;

// A FIFO under the name, held open for writing here, so that a reader waits for bytes that
// never come.
class HeldFifo {
 public:
  explicit HeldFifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) == 0) fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  }
  ~HeldFifo() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  void write(std::string_view bytes) const {
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

 private:
  int fd_ = -1;
};

::testing::AssertionResult ended_the_usual_way(TerminalSession& session, const RunDirectory& dir,
                                               int signal_number) {
  const ExitStatus status = session.wait_exit(2000ms);
  if (!status.exited) {
    return ::testing::AssertionFailure()
           << "not ended by the stop signal: ended by signal " << status.signal
           << (status.signal == SIGKILL ? " (killed after the deadline)" : "");
  }
  if (status.code != 128 + signal_number) {
    return ::testing::AssertionFailure() << "status " << status.code;
  }
  if (dir.work_file_exists("@TAVRIN@.SIG"))
    return ::testing::AssertionFailure() << "work file left";
  if (!session.screen().cursor_visible()) {
    return ::testing::AssertionFailure() << "the cursor stays hidden";
  }
  return modes_equal(session.modes_before(), session.modes_now());
}

// Tens of gigabytes of holes take seconds to read even at the speed of memory; the signal
// must not wait for the end.
constexpr std::int64_t kHuge = std::int64_t{64} << 30;

// Whether the loading message is up (its percentage may already stand at its end).
bool loading(const Emulator& s) {
  const std::string_view text = texts::kLoading;
  return static_cast<bool>(text_at(s, 11, texts::kLoadingColumn, text.substr(0, text.size() - 4)));
}

enum class Phase { configuration, log, id_file };

struct StopCase {
  const char* name;
  Phase phase;
  int signal_number;
};

class StopWhileReading : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopWhileReading, EndsTheRunAtOnce) {
  const StopCase& c = GetParam();
  RunDirectory dir;
  std::unique_ptr<HeldFifo> fifo;
  switch (c.phase) {
    case Phase::configuration:
      std::filesystem::remove(dir.file("tavrin.cfg"));
      fifo = std::make_unique<HeldFifo>(dir.file("tavrin.cfg"));
      ASSERT_TRUE(fifo->ok());
      dir.copy_fixture("bbs0315.log");
      break;
    case Phase::log:
      if (!dir.write_holes("BBS0315.LOG", kHuge)) GTEST_SKIP() << "no sparse file of 64 GiB";
      break;
    case Phase::id_file:
      dir.copy_fixture("bbs0315.log");
      if (!dir.write_holes("BBS.ID", kHuge)) GTEST_SKIP() << "no sparse file of 64 GiB";
      break;
  }
  TerminalSession session(options_for(dir, {"bbs0315.log"}));
  if (c.phase == Phase::configuration) {
    session.pump(300ms);
  } else {
    ASSERT_TRUE(session.pump_until(loading)) << shown(session.screen());
  }
  ASSERT_TRUE(session.running()) << "the program did not wait for the file";
  session.process().send_signal(c.signal_number);
  EXPECT_TRUE(ended_the_usual_way(session, dir, c.signal_number));
}

INSTANTIATE_TEST_SUITE_P(Phases, StopWhileReading,
                         ::testing::Values(StopCase{"configuration_TERM", Phase::configuration,
                                                    SIGTERM},
                                           StopCase{"log_TERM", Phase::log, SIGTERM},
                                           StopCase{"log_INT", Phase::log, SIGINT},
                                           StopCase{"log_HUP", Phase::log, SIGHUP},
                                           StopCase{"id_file_TERM", Phase::id_file, SIGTERM}),
                         [](const ::testing::TestParamInfo<StopCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(StopWhileReadingALog, AClosedTerminalEndsTheRun) {
  RunDirectory dir;
  if (!dir.write_holes("BBS0315.LOG", kHuge)) GTEST_SKIP() << "no sparse file of 64 GiB";
  TerminalSession session(options_for(dir, {"bbs0315.log"}));
  ASSERT_TRUE(session.pump_until(loading));
  session.process().hang_up();
  const ExitStatus status = session.wait_exit(2000ms);
  EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
  EXPECT_EQ(status.code, 128 + SIGHUP);
  EXPECT_FALSE(dir.work_file_exists("@TAVRIN@.SIG"));
}

// A log or an ID file that is no regular file would keep the loading message up for ever:
// the log is refused with its message and the reason, the ID file passed over as if absent.
TEST(ReadingNoRegularFile, AFifoLogIsRefusedAndAFifoOrDeviceIdFileIsPassedOver) {
  {
    RunDirectory dir;
    HeldFifo fifo(dir.file("BBS0315.LOG"));
    ASSERT_TRUE(fifo.ok());
    TerminalSession session(options_for(dir, {"bbs0315.log"}));
    const ExitStatus status = session.wait_exit(5000ms);
    EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
    EXPECT_TRUE(text_at(session.screen(), 1, 0,
                        std::string(texts::kFatalPrompt) + texts::log_not_opened("BBS0315.LOG")))
        << shown(session.screen());
    const std::string detail = fatal_detail(session.screen());
    EXPECT_TRUE(
        detail.ends_with(" ./bbs0315.log: not a regular file, in which the viewer could go back"))
        << shown(session.screen());
  }
  for (const bool fifo_id : {true, false}) {
    SCOPED_TRACE(fifo_id ? "a FIFO" : "/dev/zero");
    RunDirectory dir;
    dir.copy_fixture("bbs0315.log");
    std::unique_ptr<HeldFifo> fifo;
    if (fifo_id) {
      fifo = std::make_unique<HeldFifo>(dir.file("BBS.ID"));
      ASSERT_TRUE(fifo->ok());
    } else {
      std::filesystem::create_symlink("/dev/zero", dir.file("BBS.ID"));
    }
    TerminalSession session(options_for(dir, {"bbs0315.log"}));
    ASSERT_TRUE(session.pump_until(shows_title_list)) << shown(session.screen());
    // Without the ID file the handles are the sender IDs.
    EXPECT_NE(session.screen().row_text(1).find("ABC1234"), std::string::npos)
        << shown(session.screen());
    session.emulator().press(Emulator::Key::Escape);
    EXPECT_TRUE(session.wait_exit(5000ms).exited);
  }
}

TEST(StopWhileReadingALog, AHugeLogIsLeftAtTheNextBuffer) {
  RunDirectory dir;
  if (!dir.write_holes("HUGE.LOG", kHuge)) GTEST_SKIP() << "no sparse file of 64 GiB";
  TerminalSession session(options_for(dir, {"huge.log"}));
  ASSERT_TRUE(session.pump_until(loading));
  ASSERT_TRUE(session.running());
  session.process().send_signal(SIGTERM);
  EXPECT_TRUE(ended_the_usual_way(session, dir, SIGTERM));
}

}  // namespace
}  // namespace tavrin::e2e
