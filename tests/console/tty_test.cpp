/*
 * Runs Tty against real pseudo-terminals, and once against a pipe, to check how it changes and
 * restores terminal modes, turns bytes into keys, and ends or interrupts a wait. A test types on
 * the master side of a PtyPair while Tty reads the slave side, and the mode helpers compare the
 * slave's state before and after. Signal handlers are installed and removed around each test by a
 * listener, because the handlers and what they record belong to the whole process. The threaded
 * tests aim their signals at the thread that waits in read_key, and the crash test lets a forked
 * child die in its place.
 */
#include "console/tty.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/console_port.hpp"
#include "console/keys.hpp"
#include "platform/signals.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// The run installs its signal handlers before it takes the terminal; so does every test here,
// afresh, so that a stop signal one test raised does not end the next one's waits.
class RunSignalsForEachTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { install_run_signals(); }
  void OnTestEnd(const ::testing::TestInfo&) override { restore_run_signals(); }
};
// Setting this constant registers the listener during static initialization, before any test runs.
// The listener list takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] const bool kRunSignals = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RunSignalsForEachTest);
  return true;
}();

// A pseudo-terminal whose slave stands in for the user's terminal; the test types on the
// master side.
class PtyPair {
 public:
  // openpty also fills in the path of the slave, which stty_g needs to open the same terminal by
  // name. The 25 by 80 size is what the window size test expects to read back.
  PtyPair() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master_, &slave_, name_, nullptr, &ws) != 0) throw std::runtime_error("openpty");
  }
  ~PtyPair() {
    close_master();
    ::close(slave_);
  }
  int slave() const { return slave_; }
  const char* name() const { return name_; }
  void type(std::string_view bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Sets the descriptor to -1, so the destructor does not close it a second time after a test has
  // hung up by itself.
  void close_master() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  // What the program side wrote to the terminal, as far as it arrives within the time.
  std::string output(std::chrono::milliseconds wait) const {
    std::string out;
    pollfd p{master_, POLLIN, 0};
    // The time limit starts again after each chunk, so the loop ends after that much silence, or
    // when a read fails or finds the end.
    while (::poll(&p, 1, static_cast<int>(wait.count())) > 0) {
      char buf[256];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  char name_[128]{};
};

// The struct starts zeroed, so bytes that tcgetattr might leave alone compare equal in same_modes.
termios modes_of(int fd) {
  termios t{};
  EXPECT_EQ(tcgetattr(fd, &t), 0);
  return t;
}

bool same_modes(const termios& a, const termios& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Asks a separate program for the modes, as a second witness beside tcgetattr. A failure gives an
// empty string, so a caller must check for that before comparing two results.
std::string stty_g(const char* tty_name) {
  std::string command = std::string("stty -g < ") + tty_name;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return "";
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p) != nullptr)
    out += buf;
  pclose(p);
  return out;
}

// Modes no default would give, so that a restore that writes defaults shows.
void set_unusual_modes(int fd) {
  termios t = modes_of(fd);
  t.c_cc[VINTR] = 0x07;
  t.c_cc[VERASE] = 0x08;
  t.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
  t.c_iflag |= IXANY;
  ASSERT_EQ(tcsetattr(fd, TCSANOW, &t), 0);
}

TEST(Tty, InstallEntersTheInputModeAndRestoreGivesTheModesBackExactly) {
  PtyPair pty;
  set_unusual_modes(pty.slave());
  const termios before = modes_of(pty.slave());
  const std::string stty_before = stty_g(pty.name());
  ASSERT_FALSE(stty_before.empty());

  Tty tty(pty.slave());
  tty.enter_input_mode();
  termios raw = modes_of(pty.slave());
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | IEXTEN), 0u);
  EXPECT_NE(raw.c_lflag & ISIG, 0u);  // Ctrl-C ends the run through SIGINT
  // Without ICRNL, Return arrives as 0x0D and not as a line feed; without IXON, Ctrl-S and Ctrl-Q
  // reach the program; without ISTRIP, the high bit of UTF-8 bytes survives.
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
  // ISIG stays on, so the quit character has to be disabled on its own or it would raise SIGQUIT.
  EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VSUSP], before.c_cc[VSUSP]);  // Ctrl-Z suspends, as the user set it
  EXPECT_EQ(raw.c_oflag, before.c_oflag);

  tty.restore();
  EXPECT_TRUE(same_modes(modes_of(pty.slave()), before));
  EXPECT_EQ(stty_g(pty.name()), stty_before);

  // Around a child program: in again, out again, still the user's modes.
  tty.enter_input_mode();
  EXPECT_FALSE(same_modes(modes_of(pty.slave()), before));
  tty.restore();
  EXPECT_TRUE(same_modes(modes_of(pty.slave()), before));
  EXPECT_EQ(stty_g(pty.name()), stty_before);
}

TEST(Tty, ModesAreSavedOnlyByTheFirstInstall) {
  PtyPair pty;
  const termios before = modes_of(pty.slave());
  Tty tty(pty.slave());
  tty.enter_input_mode();
  tty.enter_input_mode();  // the modes now are the program's: they must not be saved
  tty.restore();
  EXPECT_TRUE(same_modes(modes_of(pty.slave()), before));
}

TEST(Tty, LeavingWithoutRestoreStillRestores) {
  PtyPair pty;
  const termios before = modes_of(pty.slave());
  {
    Tty tty(pty.slave());
    tty.enter_input_mode();
  }
  EXPECT_TRUE(same_modes(modes_of(pty.slave()), before));
}

TEST(Tty, ReadsKeysAsTheirCodes) {
  PtyPair pty;
  Tty tty(pty.slave());
  tty.enter_input_mode();
  EXPECT_FALSE(tty.key_waiting());
  // Five keys in one write: an arrow sequence, a letter, DEL, Return and a three-byte UTF-8
  // character. DEL is read as 0x08, and the character comes out as its two Shift JIS bytes, one
  // for each read_key call.
  pty.type("\x1b[Aa\x7f\r\xe5\x90\x8d");
  EXPECT_EQ(tty.read_key(), kKeyUp);
  EXPECT_TRUE(tty.key_waiting());
  EXPECT_EQ(tty.read_key(), 'a');
  EXPECT_EQ(tty.read_key(), 0x08);
  EXPECT_EQ(tty.read_key(), 0x0D);
  EXPECT_EQ(tty.read_key(), 0x96);
  EXPECT_EQ(tty.read_key(), 0xBC);
  EXPECT_FALSE(tty.key_waiting());
}

TEST(Tty, ASequenceSplitAcrossReadsIsOneKey) {
  PtyPair pty;
  Tty tty(pty.slave());
  tty.enter_input_mode();
  pty.type("\x1b");
  EXPECT_FALSE(tty.key_waiting());  // takes in the ESC: a sequence may follow
  pty.type("[B");
  EXPECT_EQ(tty.read_key(), kKeyDown);
  EXPECT_FALSE(tty.key_waiting());
}

TEST(Tty, LoneEscArrivesAfterFiftyMillisecondsOfSilence) {
  PtyPair pty;
  Tty tty(pty.slave());
  tty.enter_input_mode();
  pty.type("\x1b");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(tty.read_key(), 0x1B);
  auto waited = std::chrono::steady_clock::now() - start;
  // The lower bound leaves 5 ms of slack below the fifty, and the upper one is wide so that a busy
  // machine does not fail the test.
  EXPECT_GE(waited, 45ms);
  EXPECT_LT(waited, 1000ms);
  EXPECT_FALSE(tty.key_waiting());
}

// An Esc that closed a box: the Esc of the same double tap is dropped, once, and only when
// it comes next.
TEST(Tty, ASecondEscRightAfterOneThatClosedABoxIsDropped) {
  struct Case {
    const char* typed;
    bool closed_a_box;  // drop_repeated_escape() after the first key
    std::vector<int> keys;
  };
  // With three Escs and a drop, the second is lost and the third is kept. In the last case the
  // letter between them cancels the drop. That literal is split because "\x1ba" would be read as
  // one hex escape.
  const Case cases[] = {
      {"\x1b\x1bx", true, {0x1B, 'x'}},
      {"\x1b\x1bx", false, {0x1B, 0x1B, 'x'}},
      {"\x1b\x1b\x1bx", true, {0x1B, 0x1B, 'x'}},
      {"\x1b"
       "a\x1bx",
       true,
       {0x1B, 'a', 0x1B, 'x'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    PtyPair pty;
    Tty tty(pty.slave());
    tty.enter_input_mode();
    pty.type(c.typed);
    std::vector<int> keys{tty.read_key()};
    // The drop has to be asked for after the first Esc was read, since it concerns the key that
    // comes next.
    if (c.closed_a_box) tty.drop_repeated_escape();
    while (keys.back() != 'x')
      keys.push_back(tty.read_key());
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(Tty, FlushThrowsAwayTypedAheadAndPartialKeys) {
  PtyPair pty;
  Tty tty(pty.slave());
  tty.enter_input_mode();
  pty.type("abc\x1b[A\x1b[");
  EXPECT_TRUE(tty.key_waiting());
  // These bytes arrive after key_waiting has looked, so flush must empty the terminal's queue as
  // well as what Tty already holds. Had the partial ESC [ survived, the A typed below would
  // complete it to an Up key.
  pty.type("xyz");
  tty.flush();
  EXPECT_FALSE(tty.key_waiting());
  pty.type("A");
  EXPECT_EQ(tty.read_key(), 'A');
}

TEST(Tty, EndOfInputEndsTheRun) {
  PtyPair pty;
  Tty tty(pty.slave());
  tty.enter_input_mode();
  pty.close_master();  // hang-up: reads fail with EIO
  try {
    tty.read_key();
    FAIL() << "no RunInterrupted";
  } catch (const RunInterrupted& stop) {
    // Zero means that the input ended, not that a signal stopped the run.
    EXPECT_EQ(stop.signal_number, 0);
  }
}

TEST(Tty, EndOfAPipeEndsTheRunAfterItsKeys) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With the write end closed next, the pipe gives these two bytes and then its end. No sequence
  // can follow the ESC any more, so it is delivered as a key before read_key throws, and it throws
  // again on each later call.
  ASSERT_EQ(::write(fds[1], "q\x1b", 2), 2);
  ::close(fds[1]);
  Tty tty(fds[0]);
  EXPECT_FALSE(tty.is_terminal());
  tty.enter_input_mode();
  EXPECT_EQ(tty.read_key(), 'q');
  EXPECT_EQ(tty.read_key(), 0x1B);
  EXPECT_THROW(tty.read_key(), RunInterrupted);
  EXPECT_THROW(tty.read_key(), RunInterrupted);
  tty.restore();
  EXPECT_EQ(tty.window_size().rows, 0);
  ::close(fds[0]);
}

TEST(Tty, WindowSizeIsTheTerminals) {
  PtyPair pty;
  Tty tty(pty.slave());
  WindowSize size = tty.window_size();
  EXPECT_EQ(size.rows, 25);
  EXPECT_EQ(size.columns, 80);
}

// The signal goes before input: the k is already typed, yet key_waiting says no and read_key
// throws. The handlers stay installed for the whole loop, so each round must also report its own
// signal and not the one before.
TEST(Tty, AStopSignalEndsTheRunAtTheNextWait) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    PtyPair pty;
    Tty tty(pty.slave());
    tty.enter_input_mode();
    pty.type("k");
    raise(sig);
    EXPECT_FALSE(tty.key_waiting());
    try {
      tty.read_key();
      FAIL() << "no RunInterrupted";
    } catch (const RunInterrupted& stop) {
      EXPECT_EQ(stop.signal_number, sig);
    }
  }
}

// If the signal did not cut the wait short, the typing thread's byte would end it instead.
TEST(Tty, AStopSignalCutsAWaitShort) {
  PtyPair pty;
  Tty tty(pty.slave());
  tty.enter_input_mode();
  pthread_t waiting = pthread_self();
  std::atomic<bool> done = false;
  std::thread other([&] {
    std::this_thread::sleep_for(50ms);
    // Sent to the waiting thread itself, since a signal to the process could be handled by this
    // one and leave the wait undisturbed.
    pthread_kill(waiting, SIGTERM);
    // Gives the signal about 200 * 10 ms = 2 s to work. After that a typed x ends the wait, so a
    // failure shows as a wrong result and not as a hang.
    for (int i = 0; i < 200 && !done; ++i)
      std::this_thread::sleep_for(10ms);
    if (!done) pty.type("x");
  });
  int result = 0;
  try {
    result = tty.read_key();
  } catch (const RunInterrupted& stop) {
    // Negated, so that a signal number cannot be mistaken for a key code.
    result = -stop.signal_number;
  }
  done = true;
  other.join();
  EXPECT_EQ(result, -SIGTERM);
}

TEST(Tty, AResizeDuringTheWaitEndsItWithTheNewsAndTheNextWaitGoesOn) {
  PtyPair pty;
  Tty tty(pty.slave());
  tty.enter_input_mode();
  pthread_t waiting = pthread_self();
  std::thread other([&] {
    std::this_thread::sleep_for(30ms);
    pthread_kill(waiting, SIGWINCH);
    std::this_thread::sleep_for(100ms);
    pty.type("k");
  });
  const int first = tty.read_key();
  const int second = tty.read_key();
  other.join();
  EXPECT_EQ(first, kTerminalChanged);
  EXPECT_EQ(second, 'k');
}

// Two signals before the wait make one kTerminalChanged, and the key typed earlier is still there
// for the next call.
TEST(Tty, AChangeBeforeTheWaitIsReportedOnceBeforeTheKeys) {
  PtyPair pty;
  Tty tty(pty.slave());
  tty.enter_input_mode();
  pty.type("k");
  raise(SIGWINCH);
  raise(SIGCONT);
  EXPECT_EQ(tty.read_key(), kTerminalChanged);
  EXPECT_EQ(tty.read_key(), 'k');
}

// A crash must not leave the user's terminal raw, the cursor hidden or the colours changed.
TEST(Tty, ACrashRestoresTheTerminalAndStillDies) {
  for (int sig : {SIGABRT, SIGSEGV, SIGFPE}) {
    SCOPED_TRACE(sig);
    PtyPair pty;
    const termios before = modes_of(pty.slave());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child is meant to crash, so it is kept from leaving a core file.
      rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      // The sequences that show the cursor and reset the colours are looked for on the master
      // side, so the child's standard output must lead to the slave.
      dup2(pty.slave(), STDOUT_FILENO);
      Tty tty(pty.slave());
      tty.enter_input_mode();
      raise(sig);
      // Reached only if the signal did not kill the child, which the parent then sees as a normal
      // exit. _exit runs no destructors, so Tty's own cannot restore the modes and hide the
      // failure.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), sig);
    }
    EXPECT_TRUE(same_modes(modes_of(pty.slave()), before));
    // The parent still holds the slave open, so what the dead child wrote can be read here.
    EXPECT_NE(pty.output(200ms).find("\x1b[?25h\x1b[0m"), std::string::npos);
  }
}

}  // namespace
}  // namespace tavrin
